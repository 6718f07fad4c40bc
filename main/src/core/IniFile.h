#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

using IniEntry = QPair<QString, QString>;

// One physical line as read: its text and its own line end ("\r\n", "\n", "\r", or none on the
// last line of a file).
struct IniLine
{
    QString text;
    QString end;
    int entry = -1; // the loaded entry this line belongs to (continuation lines too); -1 for comments and blanks
    bool written = false; // written anew by a save (not a line kept from the file)
};

// Where insertEntryAtLine put an entry: in front of body line `line`, with these line ends.
struct IniPlaceHint
{
    IniEntry entry;
    int line = 0;
    QStringList ends;
};

// One "[name]" block of an engine ini file: its key / value lines in file order. Keys repeat
// freely ("+ActiveClassRedirects=..."). Comment lines (";", "#"), blank lines and the lines that
// continue a value ending in "\" are not entries: they keep their place and their bytes.
struct IniSection
{
    QString name;
    QList<IniEntry> entries;
    // What followed the "]" on the header line (a comment), written back after it.
    QString headerTail;

    QStringList values(const QString& key) const;
    void addEntry(const QString& key, const QString& value);
    // The first entry with this key and value, or null. Valid until the entries change.
    IniEntry* findEntry(const QString& key, const QString& value);
    void removeEntry(const QString& key, const QString& value);
    // The first entry with this key gets the value in place and later ones with the key go;
    // without one, the entry is added at the end.
    void setValue(const QString& key, const QString& value);
    // Replaces all entries; those equal to loaded ones keep their lines.
    void setEntries(const QList<IniEntry>& list);
    // Gives that one entry a new value in its place (written anew there).
    void setValueAt(int index, const QString& value);
    // Removes that one entry; of equal lines, the one the index names loses its line.
    void removeEntryAt(int index);
    // Index in entries of the occurrence-th (from 0) entry with this key and value; -1 when fewer.
    int indexOfEntry(const QString& key, const QString& value, int occurrence = 0) const;

    // The layout as loaded. While entries are as loaded, entry i starts on body line
    // lineOfEntry(i) and takes lineCountOfEntry(i) lines.
    int lineOfEntry(int index) const;
    int lineCountOfEntry(int index) const;
    QStringList lineEndsOfEntry(int index) const;
    // Inserts an entry so that it is written in front of body line `line` of the loaded layout
    // (lines.size() for the end), when that place still lies between its neighbour entries, with
    // the given line ends (the file's own when not given). Returns its index in entries.
    int insertEntryAtLine(int line, const QString& key, const QString& value, const QStringList& ends = {});
    // The line before body line `line` (the header for 0) ends in CR LF that was a lone CR and a
    // blank line of its own until an entry between them went: they are made two lines again.
    // False, with nothing changed, when that line does not end in CR LF.
    bool splitLineEnd(int line);

    // Save() writes unchanged entries, comments and blank lines from these, byte for byte.
    bool loaded = false;
    QString headerText; // the header line as read
    QString headerEnd;
    QString loadedName;
    QString loadedHeaderTail;
    QList<IniLine> lines; // the body below the header
    QList<IniEntry> loadedEntries;
    QList<IniPlaceHint> placeHints;
    // For each entry, the loaded entry it is, or -1; kept by this struct's own edits while
    // entries are what those edits left (originEntries). After direct edits of entries, save()
    // matches entries by their text.
    QList<int> origin;
    QList<IniEntry> originEntries;
    bool originInStep() const;

private:
    void keepOrigin(const std::function<void(bool inStep)>& edit);
};

// An engine configuration file (DefaultEngine.ini, EditorPerProjectUserSettings.ini), edited
// line by line. Each user loads it, edits and saves; nothing is cached between uses. A save
// writes the lines of unchanged entries, comments and blank lines with their own bytes and line
// ends, in the file's own encoding and byte-order mark; only edited entries are written anew.
class IniFile
{
public:
    IniFile();
    explicit IniFile(const QString& path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // False when the file is missing, cannot be read, or is not text whose encoding gives its
    // bytes back exactly (UTF-8, UTF-16, UTF-32 by their marks; without one, UTF-8 or the
    // encoding the detection names with confidence, such as Shift JIS); the document is then
    // unchanged. A save writes the file in that encoding.
    bool load(const QString& path);
    // The same from bytes already read; the path is left as it is.
    bool loadBytes(const QByteArray& bytes);
    // The bytes read in that encoding, without a byte-order mark; false when they do not decode
    // and encode back exactly. ("ISO-8859-1" reads any bytes: for an edit of ASCII lines only.)
    bool loadBytesAs(const QByteArray& bytes, const QByteArray& codecName);
    // Why the bytes of a document must not be written.
    enum class WriteProblem {
        None,
        ReadsOtherwise, // read again, the file would hold other sections or entries
        Unencodable,    // a character the file's encoding cannot hold
        EncodingLost,   // the bytes would no longer be told to be in the file's encoding
    };
    // The bytes save() writes. *ok (when given) is false, with the problem, when they would not
    // read back as this document; save() then writes nothing.
    QByteArray toBytes(bool* ok = nullptr, WriteProblem* problem = nullptr) const;
    // Why bytes with that problem were not written to path, for the user.
    QString refusalText(WriteProblem problem, const QString& path) const;
    // Whether the document, written and read again, has the same sections and entries (the
    // encoding aside).
    bool readsBackAsItself() const;
    // Writes the document; false when nothing was written (no file loaded, bytes that would not
    // read back as the document, or the write failed); error() says which.
    bool save();
    // The encoding of a file read without a byte-order mark; empty for one with a mark.
    QByteArray encodingWithoutMark() const;
    // A document without a mark that holds only ASCII takes codec for what it writes, so text
    // taken out of a file in that encoding goes back as the same bytes. False when it does not.
    bool adoptEncodingIfAscii(const QByteArray& codec);
    // Why the last load() or save() failed, for the status line; empty after a success.
    const QString& error() const { return m_error; }

    // The section of that name (the last one when the name repeats); created empty at the end
    // of the file when there is none.
    IniSection* section(const QString& name);
    void setSectionEntries(const QString& name, const QList<IniEntry>& entries);
    // Every section of that name, in file order.
    QList<IniSection*> sectionsNamed(const QString& name) const;

    // True when the line "key=value" reads back as this one entry: no line break, a key that
    // holds no "=", has no blank at either end and does not read as a comment, a header or a
    // blank, a value that does not continue on the next line.
    static bool canWriteEntry(const QString& key, const QString& value);
    // True when "key=value" written as its lines (the value's "\n" between them) reads back as
    // this one entry: the form of an entry as loaded, whose value may go on over lines ending in
    // "\". Such an entry is put back as it was; a new one must pass canWriteEntry.
    static bool readsBackAsEntry(const QString& key, const QString& value);
    // The same for an entry with nothing after it in its section (a header or the file's end
    // next): there a value may also end in "\".
    static bool readsBackAsLastEntry(const QString& key, const QString& value);
    // Why "key=value" cannot be written as a new entry (canWriteEntry); empty when it can.
    static QString entryRefusal(const QString& key, const QString& value);

    // Appends "+ActiveClassRedirects" entries to "/Script/Engine.Engine", one per (old, new) pair
    // the engine sections do not already leave in force (an entry in any spacing or quoting counts;
    // a later "-" or "!" entry undoes it); an entry of the same redirect back the other way is
    // removed. False, with nothing changed, when one of them would not read back as one entry.
    bool addActiveClassRedirects(const QList<QPair<QString, QString>>& redirects);
    // The same for the module's script package: "+ActiveGameNameRedirects" from "/Script/<old>" to
    // "/Script/<new>", which keeps every type of the module found under its old path.
    bool addScriptPackageRedirect(const QString& oldModule, const QString& newModule);
    // Switches the level editor's game-pad control in "/Script/UnrealEd.LevelEditorViewportSettings":
    // disabling leaves exactly one "bLevelEditorJoystickControls=False" entry, enabling none.
    void setGamepadEditorControlDisabled(bool disable);

    QHash<QString, IniSection*> sections;
    QList<IniSection*> sectionOrder;
    QString path;
    // Lines above the first section header (";METADATA=...", comments); written back at the top.
    QList<IniLine> leadingLines;

private:
    void clear();
    void loadText(const QString& text, const QByteArray& codecName, const QByteArray& mark);
    void parseText(const QString& text);
    QString toText() const;

    QByteArray codecName = "UTF-8";
    QByteArray byteOrderMark = "\xEF\xBB\xBF"; // a new document is UTF-8 with a mark
    QString lineEnd = QStringLiteral("\n");    // for new lines: the file's first line end
    bool fromBytes = false;
    QString m_error;
};
