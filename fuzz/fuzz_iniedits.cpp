// The edits the ini tools make (class redirects off, on, renamed, removed; the redirects of a
// module rename: in force once, none left leading to the old name or away from the new one, or
// refused with the file unchanged; a remembered redirect line switched on, refused when the ini
// cannot hold it as the entry it was; the game-pad option; folder colours): every line outside the
// edit keeps its bytes and its place, the file keeps its encoding, the edited file reads back as
// the edited document, and every redirect the tool switches off and on again, through the tool's
// own steps, gives the file's bytes back, and after a restart (its place unknown) goes back where
// the file reads it as it was.
#include "fuzzcommon.h"
#include "core/ClassRedirectText.h"
#include "core/IniFile.h"
#include "core/renames/ModuleRenameRedirects.h"
#include "core/RedirectPlacement.h"

#include <QList>
#include <QSet>
#include <QTextCodec>

#include <algorithm>
#include <functional>

namespace {

const QString engineName = QStringLiteral("/Script/Engine.Engine");

struct Flat
{
    QList<IniLine> lines;
    QList<QPair<const IniSection*, int>> owner; // section and body line, or null for headers and leading lines
};

Flat flatten(const IniFile& ini)
{
    Flat flat;
    for (const IniLine& line : ini.leadingLines) {
        flat.lines.append(line);
        flat.owner.append({nullptr, -1});
    }
    for (const IniSection* section : ini.sectionOrder) {
        flat.lines.append(IniLine{section->headerText, section->headerEnd, -1});
        flat.owner.append({nullptr, -1});
        for (int i = 0; i < section->lines.size(); ++i) {
            flat.lines.append(section->lines.at(i));
            flat.owner.append({section, i});
        }
    }
    return flat;
}

// Every old line but the edited entries' lines stands in the new file with its bytes, in order;
// everything between them is lines the edit writes. (Checked on the text, not on lines read
// again: a written line ending in a lone CR before a kept empty line reads as one CR LF line.)
// countWritten: written holds exactly the lines the edit writes (not every line it may leave).
void checkOnlyEditedLinesChanged(const IniFile& before, const QByteArray& after,
                                 const QSet<QPair<const IniSection*, int>>& editedEntries, const QStringList& written,
                                 bool countWritten = true)
{
    IniFile reread;
    if (!reread.loadBytes(after))
        fuzzFail("edits: the edited file does not load");
    const Flat old = flatten(before);
    QString text;
    for (const IniLine& line : flatten(reread).lines)
        text += line.text + line.end;

    int pos = 0;
    int added = 0;
    // One written line at pos: its text must be one the edit writes.
    auto skipWrittenLine = [&](const QString& next) {
        int end = pos;
        while (end < text.size() && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        if (!written.contains(text.mid(pos, end - pos))) {
            if (qEnvironmentVariableIsSet("FUZZ_DEBUG"))
                qWarning("new text: %s", qPrintable(text.toUtf8().toPercentEncoding()));
                qWarning("at %d: [%s] expected [%s]", pos, qPrintable(text.mid(pos, 200).toUtf8().toPercentEncoding()),
                         qPrintable(next.toUtf8().toPercentEncoding()));
            fuzzFail("edits: a line outside the edit changed, moved or was lost");
        }
        if (end < text.size()) {
            const bool crlf = text.at(end) == QLatin1Char('\r') && end + 1 < text.size() && text.at(end + 1) == QLatin1Char('\n');
            // A CR LF ends the line, unless only its CR does and the LF begins the next kept line.
            end += !crlf || (!next.isEmpty() && !text.midRef(end + 2).startsWith(next) && text.midRef(end + 1).startsWith(next)) ? 1 : 2;
        }
        pos = end;
        ++added;
    };
    for (int i = 0; i < old.lines.size(); ++i) {
        const auto owner = old.owner.at(i);
        if (owner.first && owner.first->lines.at(owner.second).entry >= 0
            && editedEntries.contains({owner.first, owner.first->lines.at(owner.second).entry}))
            continue;
        const QString segment = old.lines.at(i).text + old.lines.at(i).end;
        // A line without its end matches only a whole line, not the start of a longer one.
        auto matchesHere = [&] {
            if (!text.midRef(pos).startsWith(segment))
                return false;
            const int after = pos + segment.size();
            return !old.lines.at(i).end.isEmpty() || after == text.size() || text.at(after) == QLatin1Char('\r')
                || text.at(after) == QLatin1Char('\n');
        };
        while (!matchesHere()) {
            if (pos >= text.size())
                fuzzFail("edits: a line outside the edit was lost");
            skipWrittenLine(segment);
        }
        pos += segment.size();
        // The old last line may gain a line end when something is written after it.
        if (old.lines.at(i).end.isEmpty() && i + 1 == old.lines.size() && pos < text.size()) {
            if (text.midRef(pos).startsWith(QLatin1String("\r\n")))
                pos += 2;
            else if (text.at(pos) == QLatin1Char('\n') || text.at(pos) == QLatin1Char('\r'))
                pos += 1;
        }
    }
    while (pos < text.size())
        skipWrittenLine(QString());
    if (countWritten && added > written.size())
        fuzzFail("edits: more lines were added than the edit writes");
}

// A value that goes on past its section's last line: lines added after it go in front of it.
bool hasDanglingContinuation(const IniFile& ini)
{
    for (const IniSection* section : ini.sectionOrder) {
        if (!section->lines.isEmpty() && section->lines.last().entry >= 0 && section->lines.last().text.endsWith(QLatin1Char('\\')))
            return true;
    }
    return false;
}

QList<IniEntry> sorted(QList<IniEntry> entries)
{
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The saved bytes read back as the edited document.
void checkReadsBack(const IniFile& edited, const QByteArray& bytes, bool anyOrder = false)
{
    IniFile reread;
    if (!reread.loadBytes(bytes))
        fuzzFail("edits: the edited file does not load");
    if (reread.sectionOrder.size() != edited.sectionOrder.size())
        fuzzFail("edits: sections changed");
    for (int i = 0; i < edited.sectionOrder.size(); ++i) {
        const QList<IniEntry>& a = reread.sectionOrder.at(i)->entries;
        const QList<IniEntry>& b = edited.sectionOrder.at(i)->entries;
        if (reread.sectionOrder.at(i)->name != edited.sectionOrder.at(i)->name
            || (a != b && !(anyOrder && sorted(a) == sorted(b))))
            fuzzFail("edits: the file does not read back as the edited document");
    }
}

QStringList entryLines(const IniEntry& entry)
{
    return (entry.first + QLatin1Char('=') + entry.second).split(QLatin1Char('\n'));
}

// The redirect entries of the engine sections, as (section, index).
QList<QPair<IniSection*, int>> redirects(const IniFile& ini)
{
    QList<QPair<IniSection*, int>> found;
    for (IniSection* section : ini.sectionsNamed(engineName)) {
        for (int i = 0; i < section->entries.size(); ++i) {
            if (ClassRedirectText::isRedirectKey(section->entries.at(i).first)
                && ClassRedirectText::parse(section->entries.at(i).second).valid)
                found.append({section, i});
        }
    }
    return found;
}

// A redirect a module rename from Old to New adds, of either kind.
struct RenameRedirect
{
    QString key; // without its "+"
    QString oldField;
    QString newField;
    QString value;
    std::function<bool(IniFile&)> add;
};

RenameRedirect renameRedirect(bool package)
{
    if (package)
        return {QStringLiteral("ActiveGameNameRedirects"), QStringLiteral("OldGameName"), QStringLiteral("NewGameName"),
                QStringLiteral("(OldGameName=\"/Script/Old\",NewGameName=\"/Script/New\")"),
                [](IniFile& ini) {
                    QString reason;
                    return applyModuleRenameRedirects(ini, QStringLiteral("Old"), QStringLiteral("New"), true, {}, &reason);
                }};
    return {QStringLiteral("ActiveClassRedirects"), QStringLiteral("OldClassName"), QStringLiteral("NewClassName"),
            QStringLiteral("(OldClassName=\"/Script/Old.A\", NewClassName=\"/Script/New.A\")"),
            [](IniFile& ini) {
                QString reason;
                return applyModuleRenameRedirects(ini, QStringLiteral("Old"), QStringLiteral("New"), false,
                                                  {{QStringLiteral("Old.A"), QStringLiteral("New.A")}}, &reason);
            }};
}

// The engine sections, their names read ignoring case as the engine reads them.
QList<IniSection*> engineSections(const IniFile& ini)
{
    QList<IniSection*> found;
    for (IniSection* section : ini.sectionOrder) {
        if (section->name.compare(engineName, Qt::CaseInsensitive) == 0)
            found.append(section);
    }
    return found;
}

// Whether a redirect's name is the module's package (package redirects) or a type in it (class
// redirects), ignoring case.
bool inModule(const RenameRedirect& kind, const QString& name, const QString& module)
{
    const QString package = QStringLiteral("/script/") + module;
    if (kind.key == QLatin1String("ActiveGameNameRedirects"))
        return name.toLower() == package;
    return name.toLower().startsWith(package + QLatin1Char('.')) && name.size() > package.size() + 1;
}

// The entry's array operation ('+', '.', '-', '!' or none) when its key is the redirect's.
bool redirectOperation(const RenameRedirect& redirect, const IniEntry& entry, QChar* operation)
{
    QString key = entry.first.trimmed();
    *operation = QChar();
    if (!key.isEmpty() && QStringLiteral("+.-!").contains(key.at(0)))
        *operation = key.at(0), key.remove(0, 1);
    return key.compare(redirect.key, Qt::CaseInsensitive) == 0;
}

bool namesRedirect(const RenameRedirect& redirect, const QString& value, const QString& from, const QString& to)
{
    QString a, b;
    const bool package = redirect.key == QLatin1String("ActiveGameNameRedirects");
    const QString suffix = package ? QString() : QStringLiteral(".A");
    return redirectField(value, redirect.oldField, &a) && redirectField(value, redirect.newField, &b)
        && a.compare(from + suffix, Qt::CaseInsensitive) == 0 && b.compare(to + suffix, Qt::CaseInsensitive) == 0;
}

// Whether the engine, reading the engine sections in order, ends with the redirect in force.
bool inForce(const IniFile& ini, const RenameRedirect& redirect, const QString& from, const QString& to)
{
    bool present = false;
    for (const IniSection* section : engineSections(ini)) {
        for (const IniEntry& entry : section->entries) {
            QChar operation;
            if (!redirectOperation(redirect, entry, &operation))
                continue;
            if (operation == QLatin1Char('!'))
                present = false;
            else if (namesRedirect(redirect, entry.second, from, to))
                present = operation != QLatin1Char('-');
        }
    }
    return present;
}

// Every redirect of the kind the engine has in force at the end, as (old, new) names: a later "-"
// of the same names or a "!" takes an earlier one away.
QList<QPair<QString, QString>> redirectsInForce(const IniFile& ini, const RenameRedirect& redirect)
{
    QList<QPair<QString, QString>> found;
    for (const IniSection* section : engineSections(ini)) {
        for (const IniEntry& entry : section->entries) {
            QChar operation;
            QPair<QString, QString> names;
            if (!redirectOperation(redirect, entry, &operation))
                continue;
            if (operation == QLatin1Char('!')) {
                found.clear();
                continue;
            }
            if (!redirectField(entry.second, redirect.oldField, &names.first)
                || !redirectField(entry.second, redirect.newField, &names.second))
                continue;
            names = {names.first.toLower(), names.second.toLower()};
            if (operation == QLatin1Char('-'))
                found.removeAll(names);
            else
                found.append(names);
        }
    }
    return found;
}

int markLength(const QByteArray& bytes)
{
    for (const QByteArray& mark : {QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE\0\0", 4), QByteArray("\0\0\xFE\xFF", 4),
                                   QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF")}) {
        if (bytes.startsWith(mark))
            return mark.size();
    }
    return 0;
}

// The bytes of an edited document; false when it refuses them (text its encoding cannot hold,
// or bytes that would read as another encoding), which only a file read in an encoding told by
// detection (no byte-order mark, not UTF-8) may do.
bool editedBytes(const IniFile& ini, const QByteArray& original, QByteArray* bytes)
{
    bool ok = false;
    *bytes = ini.toBytes(&ok);
    if (ok)
        return true;
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QTextCodec::codecForName("UTF-8")->toUnicode(original.constData(), original.size(), &state);
    if (markLength(original) > 0 || (state.invalidChars == 0 && state.remainingChars == 0))
        fuzzFail("edits: a Unicode file refused an edit");
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzInit();
    if (size < 2)
        return 0;
    // 252 and above: a remembered redirect switched on; its line comes before the first NUL.
    // 246 to 251: a module rename's script-package redirect.
    const int op = data[0] >= 252 ? 6 : data[0] >= 246 ? 7 : data[0] % 6;
    const int pick = data[1];
    QByteArray original(reinterpret_cast<const char*>(data + 2), int(size - 2));
    QString stashed;
    if (op == 6) {
        const int nul = original.indexOf('\0');
        if (nul < 0)
            return 0;
        stashed = QString::fromUtf8(original.left(nul));
        original.remove(0, nul + 1);
    }

    IniFile ini;
    if (!ini.loadBytes(original))
        return 0;
    if (ini.toBytes() != original)
        fuzzFail("edits: an unedited document does not give its bytes back");

    IniFile before;
    before.loadBytes(original);
    const QList<QPair<IniSection*, int>> found = redirects(ini);
    const QList<QPair<IniSection*, int>> foundBefore = redirects(before);
    QSet<QPair<const IniSection*, int>> edited;
    QStringList written;

    switch (op) {
    case 0: // a redirect switched off, then on again, by the tool's own steps
    case 1: // a redirect switched off (or removed)
    {
        if (found.isEmpty())
            return 0;
        const int which = pick % found.size();
        IniSection* section = found.at(which).first;
        const int index = found.at(which).second;
        const int sectionNumber = ini.sectionsNamed(engineName).indexOf(section);
        const IniEntry entry = section->entries.at(index);
        // The tool switches off only what it can switch on again, also after a restart.
        const QString key = QStringLiteral("+ActiveClassRedirects");
        if (op == 0 && !RedirectPlacement::switchOffRefusal(ini, sectionNumber, index, key).isEmpty())
            return 0;
        const RedirectPlace place = RedirectPlacement::takeOut(ini, sectionNumber, index);
        QByteArray off;
        if (!editedBytes(ini, original, &off))
            return 0;
        edited.insert({foundBefore.at(which).first, index});
        checkOnlyEditedLinesChanged(before, off, edited, written);
        checkReadsBack(ini, off);
        if (op == 1)
            return 0;
        IniFile again;
        if (!again.loadBytes(off))
            fuzzFail("edits: the file with the redirect off does not load");
        int onSection = -1;
        int onIndex = -1;
        QString usedKey;
        QString reason;
        if (!RedirectPlacement::insert(again, entry.first, entry.second, &place, &onSection, &onIndex, &usedKey, &reason))
            fuzzFail("edits: a redirect switched off is refused when switched on");
        if (again.toBytes() != original)
            fuzzFail("edits: a redirect switched off and on does not give the bytes back");
        // After a restart its place is unknown: it goes back where the file reads it as it was.
        IniFile restarted;
        restarted.loadBytes(off);
        if (!RedirectPlacement::insert(restarted, key, entry.second, nullptr, &onSection, &onIndex, &usedKey, &reason))
            fuzzFail("edits: a redirect switched off is refused when switched on after a restart");
        const IniSection* back = restarted.sectionsNamed(engineName).value(onSection);
        if (!back || back->entries.value(onIndex) != IniEntry(key, entry.second))
            fuzzFail("edits: the redirect switched on after a restart is not where the placement says");
        const bool ascii = std::all_of(entry.second.cbegin(), entry.second.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii && restarted.encodingWithoutMark() != before.encodingWithoutMark())
            fuzzFail("edits: a redirect switched on after a restart went back in another encoding");
        QByteArray on;
        if (editedBytes(restarted, original, &on))
            checkReadsBack(restarted, on, hasDanglingContinuation(restarted));
        return 0;
    }
    case 2: // a redirect's class renamed
    {
        if (found.isEmpty())
            return 0;
        const int which = pick % found.size();
        IniEntry& entry = found.at(which).first->entries[found.at(which).second];
        const ClassRedirectText redirect = ClassRedirectText::parse(entry.second);
        const QString renamed = redirect.withClassNames(entry.second, redirect.oldClassName, QStringLiteral("/Script/Fuzz.Renamed"));
        const ClassRedirectText again = ClassRedirectText::parse(renamed);
        // The tool refuses a rename that would not read back (stray quotes in an unquoted name).
        if (!again.valid || again.oldClassName != redirect.oldClassName || again.newClassName != QLatin1String("/Script/Fuzz.Renamed"))
            return 0;
        entry.second = renamed;
        edited.insert({foundBefore.at(which).first, found.at(which).second});
        written = entryLines(entry);
        break;
    }
    case 3: // the class redirects of a module rename from Old to New
    case 7: // its script-package redirect
    {
        const RenameRedirect redirect = renameRedirect(op == 7);
        // The redirect entries of either kind that name either module may be edited or go; each
        // may be written anew as the edited document holds it.
        const RenameRedirect kinds[] = {renameRedirect(true), renameRedirect(false)};
        auto mayChange = [&kinds](const IniEntry& entry) {
            QChar operation;
            return (redirectOperation(kinds[0], entry, &operation) || redirectOperation(kinds[1], entry, &operation))
                && (entry.second.contains(QLatin1String("/Script/Old"), Qt::CaseInsensitive)
                    || entry.second.contains(QLatin1String("/Script/New"), Qt::CaseInsensitive));
        };
        for (const IniSection* section : engineSections(before)) {
            for (int i = 0; i < section->entries.size(); ++i) {
                if (mayChange(section->entries.at(i)))
                    edited.insert({section, i});
            }
        }
        if (!redirect.add(ini)) {
            if (ini.toBytes() != original)
                fuzzFail("edits: a refused module rename changed the file");
            return 0;
        }
        QByteArray once;
        if (!editedBytes(ini, original, &once))
            return 0;
        if (!redirect.add(ini) || ini.toBytes() != once)
            fuzzFail("edits: a module rename's redirects applied again changed the file");
        if (!inForce(ini, redirect, QStringLiteral("/Script/Old"), QStringLiteral("/Script/New")))
            fuzzFail("edits: a module rename's redirect is not in force");
        for (const RenameRedirect& kind : kinds) {
            for (const auto& names : redirectsInForce(ini, kind)) {
                if (inModule(kind, names.second, QStringLiteral("old")))
                    fuzzFail("edits: a redirect in force still leads to the old module");
                if (inModule(kind, names.first, QStringLiteral("new")) && !inModule(kind, names.second, QStringLiteral("new")))
                    fuzzFail("edits: a redirect in force leads away from the new module");
            }
        }
        written = entryLines({QLatin1Char('+') + redirect.key, redirect.value});
        for (const IniSection* section : engineSections(ini)) {
            for (const IniEntry& entry : section->entries) {
                if (mayChange(entry))
                    written += entryLines(entry);
            }
        }
        written << QString() << QString() << QLatin1Char('[') + engineName + QLatin1Char(']');
        break;
    }
    case 4: // the game-pad option
    {
        ini.setGamepadEditorControlDisabled(pick & 1);
        const QString name = QStringLiteral("/Script/UnrealEd.LevelEditorViewportSettings");
        for (const IniSection* section : before.sectionsNamed(name)) {
            if (section != before.sections.value(name))
                continue;
            for (int i = 0; i < section->entries.size(); ++i) {
                if (section->entries.at(i).first == QLatin1String("bLevelEditorJoystickControls"))
                    edited.insert({section, i});
            }
        }
        written << QStringLiteral("bLevelEditorJoystickControls=False") << QString() << QString() << QLatin1Char('[') + name + QLatin1Char(']');
        break;
    }
    case 5: // folder colours applied
    {
        const QList<IniEntry> colours = {{QStringLiteral("/Game/Maps"), QStringLiteral("(R=1,G=0,B=0,A=1.000000)")},
                                         {QStringLiteral("/Game/Fuzz"), QStringLiteral("(R=0,G=1,B=0,A=1.000000)")}};
        IniSection* colourSection = ini.section(QStringLiteral("PathColor"));
        const IniSection* old = before.sections.value(QStringLiteral("PathColor"));
        for (const IniEntry& colour : colours) {
            if (old) {
                for (int i = 0; i < old->entries.size(); ++i) {
                    if (old->entries.at(i).first == colour.first)
                        edited.insert({old, i});
                }
            }
            colourSection->setValue(colour.first, colour.second);
            written += entryLines(colour);
        }
        written << QString() << QString() << QStringLiteral("[PathColor]"); // a new section: set off by blanks
        break;
    }
    case 6: // a remembered redirect switched on: at a place it could have had, or after the last redirect
    {
        const QString key = QStringLiteral("+ActiveClassRedirects");
        RedirectPlace place;
        bool placed = false;
        const QList<IniSection*> engine = ini.sectionsNamed(engineName);
        if ((pick & 1) && !engine.isEmpty()) {
            place.sectionNumber = (pick >> 1) % engine.size();
            const IniSection* section = engine.at(place.sectionNumber);
            const int entry = (pick >> 3) % (section->entries.size() + 1);
            place.line = entry < section->entries.size() ? section->lineOfEntry(entry) : section->lines.size();
            place.hasBefore = place.line > 0;
            place.before = place.hasBefore ? section->lines.at(place.line - 1).text : QString();
            place.hasAfter = place.line < section->lines.size();
            place.after = place.hasAfter ? section->lines.at(place.line).text : QString();
            placed = true;
        }
        const bool hadEngine = !engine.isEmpty();
        int sectionNumber = -1;
        int index = -1;
        QString usedKey;
        QString reason;
        // A line that can stand anywhere is never refused; one ending in "\\" only where a header
        // or the file's end can follow it.
        if (!RedirectPlacement::insert(ini, key, stashed, placed ? &place : nullptr, &sectionNumber, &index, &usedKey, &reason)) {
            if (IniFile::readsBackAsEntry(key, stashed) || reason.isEmpty())
                fuzzFail("edits: a redirect the ini can hold was refused, or refused without a reason");
            if (ini.toBytes() != original)
                fuzzFail("edits: a refused redirect changed the file");
            return 0;
        }
        if (!IniFile::readsBackAsLastEntry(key, stashed))
            fuzzFail("edits: a redirect the ini cannot hold as one entry was written");
        const IniSection* section = ini.sectionsNamed(engineName).value(sectionNumber);
        if (!section || section->entries.value(index) != IniEntry(key, stashed))
            fuzzFail("edits: the redirect switched on is not where the placement says");
        written = entryLines({key, stashed});
        if (!hadEngine)
            written << QString() << QString() << QLatin1Char('[') + engineName + QLatin1Char(']');
        break;
    }
    }
    QByteArray after;
    if (!editedBytes(ini, original, &after))
        return 0;
    if (after.left(markLength(original)) != original.left(markLength(original)))
        fuzzFail("edits: the byte-order mark changed");
    // A module rename's written list holds every redirect line it may leave, kept or written.
    checkOnlyEditedLinesChanged(before, after, edited, written, op != 3 && op != 7);
    checkReadsBack(ini, after, hasDanglingContinuation(before));
    return 0;
}
