#pragma once

#include <QString>
#include <QStringList>

class IniFile;

// Where a switched-off class redirect stood in DefaultEngine.ini: in front of body line `line` of
// the sectionNumber-th engine section, between the lines `before` and `after` (as they read after
// the removal), with its own key and line ends.
struct RedirectPlace
{
    QString key;
    QStringList ends;
    int sectionNumber = 0;
    int line = 0;
    bool hasBefore = false;
    QString before;
    bool hasAfter = false;
    QString after;
    // The line before ended in a lone CR and a blank line followed the redirect: without it they
    // read as one line ending in CR LF, to be made two again when it goes back.
    bool splitEnd = false;
    // The file's encoding (no byte-order mark): once the redirect is out the file may be plain
    // ASCII, which says nothing of the encoding the redirect's own characters go back in.
    QByteArray encoding;
};

namespace RedirectPlacement {

// The engine's section of class redirects.
QString engineSectionName();

// A redirect line as the status line can show it: its line breaks as \r and \n.
QString shown(const QString& line);

// Why the ini cannot take "key=line" as one entry (a line break, a value going on to the next
// line...); empty when it can.
QString refusalReason(const QString& key, const QString& line);

// Why the line cannot go back into the ini as the entry it was; empty when it can. Unlike
// refusalReason, an entry's own line ends (a value going on over lines ending in "\", also on its
// last line, as the last entry of a section) pass.
QString switchOnRefusal(const QString& key, const QString& line);

// Why entry `index` of the sectionNumber-th engine section must not be switched off: once out,
// it could not go back (insert with its place unknown, as after a restart, under `key`). Empty
// when it can be switched off.
QString switchOffRefusal(const IniFile& ini, int sectionNumber, int index, const QString& key);

// Takes entry `index` of the sectionNumber-th engine section out (a switch-off) and says where it
// stood, in terms of the file as it reads once saved.
RedirectPlace takeOut(IniFile& ini, int sectionNumber, int index);

// Puts a switched-off redirect line back into the engine sections of a document as loaded: at
// its place when the lines around it are still the same, else after the last redirect, else at
// the end of a section; always where the file reads back with it as that one entry (a value
// ending in "\" only where a header or the file's end follows). It never goes after a "-" entry
// that takes the same redirect away: that would put in force what was not. place may be null
// (switched off before a restart); its key then is `key`. False, with the reason and the document
// unchanged, when there is no such place. *sectionNumber and *index receive where the entry went,
// *usedKey the key it went under.
bool insert(IniFile& ini, const QString& key, const QString& line, const RedirectPlace* place, int* sectionNumber,
            int* index, QString* usedKey, QString* reason);

} // namespace RedirectPlacement
