/*
 * Switches class redirect entries of the engine sections of an ini off and on again. takeOut
 * removes an entry and records where it stood. insert puts a line back: at that recorded place
 * when its neighbours still match, else before a "-" entry that cancels the same redirect, else
 * after the last redirect or at the end of an engine section. Each candidate place is tried on a
 * copy of the file and taken only when the copy reads back as itself. switchOffRefusal runs a
 * take-out and re-insert on copies first, so an entry is not switched off when it could not be
 * switched on again.
 */
#include "core/RedirectPlacement.h"

#include "core/ClassRedirectText.h"
#include "core/IniFile.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>

namespace {

// Gives this file tr() under the RedirectPlacement context without a QObject.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(RedirectPlacement)
};

// True when the lines around a recorded place are as takeOut left them: the same texts directly
// before and after the gap, or no line on a side that had none.
bool placeStillThere(const IniSection* section, const RedirectPlace& place)
{
    const QList<IniLine>& lines = section->lines;
    const int l = place.line;
    if (l < 0 || l > lines.size())
        return false;
    // With splitEnd, the lone CR and the blank LF line after the entry became one CR LF end once
    // it was gone, so that end must still be there.
    if (place.splitEnd && (l == 0 ? section->headerEnd : lines.at(l - 1).end) != QLatin1String("\r\n"))
        return false;
    const bool beforeOk = l == 0 ? !place.hasBefore : place.hasBefore && lines.at(l - 1).text == place.before;
    const bool afterOk = l == lines.size() ? !place.hasAfter : place.hasAfter && lines.at(l).text == place.after;
    return beforeOk && afterOk;
}

} // namespace

namespace RedirectPlacement {

QString engineSectionName()
{
    return QStringLiteral("/Script/Engine.Engine");
}

// Escapes CR and LF as \r and \n, so a message shows a multi-line value on one line.
QString shown(const QString& line)
{
    QString text = line;
    return text.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

QString refusalReason(const QString& key, const QString& line)
{
    const QString why = IniFile::entryRefusal(key, line);
    if (why.isEmpty())
        return QString();
    return Tr::tr("ini の 1 行に収まらないため書き込めません（%1）: %2").arg(why, shown(line));
}

// Empty when the line, written as the last entry under this key, would read back as itself.
QString switchOnRefusal(const QString& key, const QString& line)
{
    if (IniFile::readsBackAsLastEntry(key, line))
        return QString();
    if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
        return Tr::tr("ini の 1 行に収まらないため書き込めません（\\ で続かない改行を含みます）: %1").arg(shown(line));
    return Tr::tr("ini の 1 行として読み戻せないため書き込めません: %1").arg(shown(line));
}

// Empty when switching off this entry would still let it be switched on again; the round trip runs
// only on copies, so ini is not changed.
QString switchOffRefusal(const IniFile& ini, int sectionNumber, int index, const QString& key)
{
    const IniEntry entry = ini.sectionsNamed(engineSectionName()).at(sectionNumber)->entries.at(index);
    IniFile off;
    off.loadBytes(ini.toBytes());
    takeOut(off, sectionNumber, index);
    bool writable = false;
    const QByteArray bytes = off.toBytes(&writable);
    IniFile back;
    if (!writable || !back.loadBytes(bytes))
        return QString(); // the switch-off itself is refused when saved, with its own reason
    int number = -1;
    int at = -1;
    QString usedKey;
    QString reason;
    // Re-inserted with no place, as the entry would go back once its old neighbours are gone.
    if (!insert(back, key, entry.second, nullptr, &number, &at, &usedKey, &reason))
        return Tr::tr("無効にすると ini に戻せなくなるため無効にしません: %1").arg(reason);
    // A file left plain ASCII says nothing of the encoding the line's own characters were in.
    const bool ascii = std::all_of(entry.second.cbegin(), entry.second.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii && back.encodingWithoutMark() != ini.encodingWithoutMark())
        return Tr::tr("無効にすると ini が ASCII だけになり、戻すときに文字コード (%1) が分からなくなるため無効にしません: %2")
            .arg(QString::fromLatin1(ini.encodingWithoutMark()), shown(entry.second));
    return QString();
}

// Removes the entry and returns its key, section number, first line, line ends, the file's
// encoding and the texts of its neighbours, so insert can put it back there. An entry with no line
// (first < 0) records no ends or neighbours.
RedirectPlace takeOut(IniFile& ini, int sectionNumber, int index)
{
    RedirectPlace place;
    IniSection* section = ini.sectionsNamed(engineSectionName()).at(sectionNumber);
    const QList<IniLine>& lines = section->lines;
    const int first = section->lineOfEntry(index);
    place.key = section->entries.at(index).first;
    place.sectionNumber = sectionNumber;
    place.line = first;
    place.encoding = ini.encodingWithoutMark();
    if (first >= 0) {
        place.ends = section->lineEndsOfEntry(index);
        int next = first + section->lineCountOfEntry(index);
        // A lone CR before and a blank LF line after read as one CR LF line once it is gone.
        place.splitEnd = (first == 0 ? section->headerEnd : lines.at(first - 1).end) == QLatin1String("\r")
            && next < lines.size() && lines.at(next).text.isEmpty() && lines.at(next).end == QLatin1String("\n");
        // The blank LF line is passed over too, so after is the line beyond it.
        if (place.splitEnd)
            ++next;
        place.hasBefore = first > 0;
        if (place.hasBefore)
            place.before = lines.at(first - 1).text;
        place.hasAfter = next < lines.size();
        if (place.hasAfter)
            place.after = lines.at(next).text;
    }
    section->removeEntryAt(index);
    return place;
}

namespace {

// The first "-" entry of the engine sections that takes the line's redirect away (the same two
// class names); false when there is none.
bool firstRemoval(const QList<IniSection*>& engine, const QString& line, int* foundNumber, int* foundIndex)
{
    const ClassRedirectText redirect = ClassRedirectText::parse(line);
    if (!redirect.valid)
        return false;
    for (int n = 0; n < engine.size(); ++n) {
        const QList<IniEntry>& entries = engine.at(n)->entries;
        for (int i = 0; i < entries.size(); ++i) {
            const QString key = entries.at(i).first.trimmed();
            // Only a key of "-" followed by a redirect key counts as a removal, after trimming;
            // both class names compare without regard to case.
            if (!key.startsWith(QLatin1Char('-')) || !ClassRedirectText::isRedirectKey(key.mid(1)))
                continue;
            const ClassRedirectText removed = ClassRedirectText::parse(entries.at(i).second);
            if (removed.valid && removed.oldClassName.compare(redirect.oldClassName, Qt::CaseInsensitive) == 0
                && removed.newClassName.compare(redirect.newClassName, Qt::CaseInsensitive) == 0) {
                *foundNumber = n;
                *foundIndex = i;
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Puts the line into an engine section of ini. With a place from takeOut, its key is reused and
// its old place is tried first. On success, sectionNumber, index and usedKey say where and under
// which key the entry went; on failure, reason is set and ini is not changed.
bool insert(IniFile& ini, const QString& key, const QString& line, const RedirectPlace* place, int* sectionNumber,
            int* index, QString* usedKey, QString* reason)
{
    const QString entryKey = place && !place->key.isEmpty() ? place->key : key;
    *reason = switchOnRefusal(entryKey, line);
    if (!reason->isEmpty())
        return false;

    // The places to try, in order; each says where the entry went, or false when it has none.
    using Placement = std::function<bool(IniFile& doc, int* number, int* at)>;
    QList<Placement> places;
    if (place) {
        places.append([&](IniFile& doc, int* number, int* at) {
            const QList<IniSection*> engine = doc.sectionsNamed(engineSectionName());
            // The recorded place counts only while that engine section still exists and its
            // neighbours still match.
            if (place->sectionNumber < 0 || place->sectionNumber >= engine.size()
                || !placeStillThere(engine.at(place->sectionNumber), *place))
                return false;
            IniSection* section = engine.at(place->sectionNumber);
            if (place->splitEnd && !section->splitLineEnd(place->line))
                return false;
            *number = place->sectionNumber;
            *at = section->insertEntryAtLine(place->line, entryKey, line, place->ends);
            return true;
        });
    }
    int removalNumber = -1;
    int removalIndex = -1;
    // When such a removal exists, only the recorded place and the spot just before the removal are
    // tried.
    if (firstRemoval(ini.sectionsNamed(engineSectionName()), line, &removalNumber, &removalIndex)) {
        // Never after an entry that takes it away: it would come into force.
        places.append([&](IniFile& doc, int* number, int* at) {
            IniSection* section = doc.sectionsNamed(engineSectionName()).at(removalNumber);
            *number = removalNumber;
            *at = section->insertEntryAtLine(section->lineOfEntry(removalIndex), entryKey, line);
            return true;
        });
    } else {
        // After the last redirect.
        places.append([&](IniFile& doc, int* number, int* at) {
            const QList<IniSection*> engine = doc.sectionsNamed(engineSectionName());
            for (int n = engine.size() - 1; n >= 0; --n) {
                IniSection* section = engine.at(n);
                for (int i = section->entries.size() - 1; i >= 0; --i) {
                    if (!ClassRedirectText::isRedirectKey(section->entries.at(i).first))
                        continue;
                    *number = n;
                    *at = section->insertEntryAtLine(section->lineOfEntry(i) + section->lineCountOfEntry(i), entryKey, line);
                    return true;
                }
            }
            return false;
        });
        // After the last entry of the last engine section (a new one at the end of the file).
        places.append([&](IniFile& doc, int* number, int* at) {
            IniSection* section = doc.section(engineSectionName());
            section->addEntry(entryKey, line);
            *number = doc.sectionsNamed(engineSectionName()).indexOf(section);
            *at = section->entries.size() - 1;
            return true;
        });
        // A value ending in "\" reads back only with a header or the file's end after it: after
        // every line of an engine section, the last one first.
        const int sections = ini.sectionsNamed(engineSectionName()).size();
        for (int n = sections - 1; n >= 0; --n) {
            // n is captured by value so that each lambda keeps its own section; with two engine
            // sections, the end of section 1 is tried before that of section 0.
            places.append([&, n](IniFile& doc, int* number, int* at) {
                IniSection* section = doc.sectionsNamed(engineSectionName()).at(n);
                *number = n;
                *at = section->insertEntryAtLine(section->lines.size(), entryKey, line);
                return true;
            });
        }
    }

    // Each place is tried on a copy: the first where the file reads back as written is taken.
    const QByteArray bytes = ini.toBytes();
    // Each placement runs on a fresh probe loaded from the same bytes, so a failed try leaves
    // nothing behind for the next.
    for (const Placement& placement : qAsConst(places)) {
        IniFile probe;
        probe.loadBytes(bytes);
        int number = -1;
        int at = -1;
        // A placement that put nothing in (at < 0) or whose result reads back differently is
        // skipped.
        if (!placement(probe, &number, &at) || at < 0 || !probe.readsBackAsItself())
            continue;
        // A plain-ASCII file takes the encoding recorded at takeOut.
        if (place)
            ini.adoptEncodingIfAscii(place->encoding);
        // The chosen placement runs again on ini itself, the same steps on the same lines, so the
        // entry lands where it did in the probe.
        placement(ini, sectionNumber, index);
        *usedKey = entryKey;
        return true;
    }
    *reason = line.endsWith(QLatin1Char('\\'))
        ? Tr::tr("行末の \\ で次の行に続くため、ini に読み戻せる位置がありません: %1").arg(shown(line))
        : Tr::tr("ini に戻すと別の内容として読まれるため書き込めません: %1").arg(shown(line));
    return false;
}

} // namespace RedirectPlacement
