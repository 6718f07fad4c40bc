/*
 * Rewrites a parsed ini document's engine sections for a module rename. Helpers read each redirect
 * kind's entries, mark which stay in force after later "-" and "!" lines, and plan retargeting or
 * removal of those pointing into the old module. applyModuleRenameRedirects checks the new lines
 * can be written and plans every edit before touching the document, so any refusal returns false
 * with it unchanged. It then applies the edits from the last index back and appends the redirects
 * not already in force to the last engine section.
 */
#include "core/renames/ModuleRenameRedirects.h"

#include "core/ClassRedirectText.h"
#include "core/IniFile.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

const QString engineSectionName = QStringLiteral("/Script/Engine.Engine");

// A kind of redirect a module rename writes: the form it writes, and whether its names are types
// inside a package rather than packages.
struct RenameKind : RedirectKind
{
    // True for class redirects, whose names are "/Script/Module.Type", false for package redirects
    // naming "/Script/Module" itself.
    bool classes;
    // Takes the old and new names after "/Script/" as %1 and %2.
    QString format;
};

QString packageOf(const QString& module)
{
    return QStringLiteral("/Script/") + module;
}

// Whether name is the module's package (package redirects) or a type inside it (class redirects).
bool inModule(const RenameKind& kind, const QString& name, const QString& module)
{
    const QString package = packageOf(module);
    if (!kind.classes)
        return name.compare(package, Qt::CaseInsensitive) == 0;
    // A type needs the package, a dot and at least one more character: "/Script/Game.Foo" is in
    // Game, "/Script/GameX.Foo" and "/Script/Game." are not.
    return name.size() > package.size() + 1 && name.startsWith(package, Qt::CaseInsensitive)
        && name.at(package.size()) == QLatin1Char('.');
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether the value holds no field but the kind's two.
bool holdsOnlyTheNames(const RenameKind& kind, const QString& value)
{
    static const QRegularExpression field(QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\s*="));
    QString unquoted = value;
    bool quoted = false;
    // Characters inside quotes are blanked, so a "X=" inside a quoted name is not read as a field;
    // the quotes themselves stay.
    for (QChar& c : unquoted) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            c = QLatin1Char(' ');
    }
    QRegularExpressionMatchIterator fields = field.globalMatch(unquoted);
    while (fields.hasNext()) {
        const QString name = fields.next().captured(1);
        // Any other field, such as a subobject setting next to the two names, makes the line more
        // than a plain redirect.
        if (!sameName(name, kind.oldField) && !sameName(name, kind.newField))
            return false;
    }
    return true;
}

// The value with its new name replaced; every other character stays.
QString withNewName(const RenameKind& kind, const QString& value, const QString& newName)
{
    int start = 0;
    int length = 0;
    // Without the new-name field the value is returned unchanged.
    if (!redirectFieldSpan(value, kind.newField, &start, &length))
        return value;
    QString result = value;
    return result.replace(start, length, newName);
}

QString shownLine(const IniEntry& entry)
{
    QString line = entry.first + QLatin1Char('=') + entry.second;
    // Line breaks are shown escaped so the line reads as one line in a message.
    return line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

struct Entry
{
    IniSection* section;
    int index;
    QString oldName;
    QString newName;
    bool inForce;
};

QList<IniSection*> engineSections(const IniFile& ini)
{
    QList<IniSection*> found;
    for (IniSection* section : ini.sectionOrder) {
        if (sameName(section->name, engineSectionName))
            found.append(section);
    }
    return found;
}

// The kind's entries that name both fields, in file order, and whether each adds a redirect the
// engine has in force at the end: a later "-" entry of the same names or a "!" clear takes it away.
QList<Entry> entriesOf(const RenameKind& kind, const QList<IniSection*>& sections)
{
    QList<Entry> found;
    for (IniSection* section : sections) {
        for (int i = 0; i < section->entries.size(); ++i) {
            QChar operation;
            // Lines of other keys are skipped; the operation is the key's prefix character.
            if (!redirectOperation(kind, section->entries.at(i).first, &operation))
                continue;
            // A clear cancels every earlier entry of this kind, across all engine sections; later
            // entries are in force again.
            if (operation == QLatin1Char('!')) {
                for (Entry& earlier : found)
                    earlier.inForce = false;
                continue;
            }
            QString oldName, newName;
            // An entry lacking either field is neither recorded nor used to take one away.
            if (!redirectField(section->entries.at(i).second, kind.oldField, &oldName)
                || !redirectField(section->entries.at(i).second, kind.newField, &newName))
                continue;
            if (operation == QLatin1Char('-')) {
                for (Entry& earlier : found) {
                    if (sameName(earlier.oldName, oldName) && sameName(earlier.newName, newName))
                        earlier.inForce = false;
                }
                continue;
            }
            found.append(Entry{section, i, oldName, newName, true});
        }
    }
    return found;
}

struct Edit
{
    IniSection* section;
    int index;
    bool remove;
    QString value;
};

// The edits of one kind's entries in force; false with the reason when one must be refused.
bool planEdits(const RenameKind& kind, const QList<Entry>& entries, const QString& oldModule, const QString& newModule,
               QList<Edit>* edits, QString* reason)
{
    for (const Entry& entry : entries) {
        if (!entry.inForce)
            continue;
        const IniEntry& line = entry.section->entries.at(entry.index);
        // A redirect into the old module is moved to the new one: old "Game", new "Play" turns
        // "/Script/Game.Foo" into "/Script/Play.Foo".
        if (inModule(kind, entry.newName, oldModule)) {
            const QString retargeted = packageOf(newModule) + entry.newName.mid(packageOf(oldModule).size());
            // If the retargeted name equals the old name, as on renaming back, the entry would
            // redirect a name to itself.
            if (!sameName(entry.oldName, retargeted)) {
                edits->append(Edit{entry.section, entry.index, false, withNewName(kind, line.second, retargeted)});
            } else if (holdsOnlyTheNames(kind, line.second)) {
                edits->append(Edit{entry.section, entry.index, true, QString()});
            } else {
                *reason = QStringLiteral("DefaultEngine.ini のこの行は名前を変えると %1 から同じ名前へのリダイレクトになり、"
                                         "クラス名のほかに書かれたこと（サブオブジェクト名など）の意味が変わるため、名前を変えませんでした。"
                                         "行を直してからやり直してください: %2")
                              .arg(retargeted, shownLine(line));
                return false;
            }
        } else if (inModule(kind, entry.oldName, newModule) && !inModule(kind, entry.newName, newModule)) {
            *reason = QStringLiteral("DefaultEngine.ini のこの行が %1 の型を別のパッケージへ送るため、名前を変えませんでした。"
                                     "行を直してからやり直してください: %2")
                          .arg(packageOf(newModule), shownLine(line));
            return false;
        }
    }
    return true;
}

} // namespace

bool applyModuleRenameRedirects(IniFile& ini, const QString& oldModule, const QString& newModule, bool package,
                                const QList<QPair<QString, QString>>& classRedirects, QString* reason)
{
    const RenameKind packages{{QStringLiteral("ActiveGameNameRedirects"), QStringLiteral("OldGameName"),
                               QStringLiteral("NewGameName")},
                              false,
                              QStringLiteral("(OldGameName=\"/Script/%1\",NewGameName=\"/Script/%2\")")};
    const RenameKind classes{{QStringLiteral("ActiveClassRedirects"), QStringLiteral("OldClassName"),
                              QStringLiteral("NewClassName")},
                             true,
                             QStringLiteral("(OldClassName=\"/Script/%1\", NewClassName=\"/Script/%2\")")};
    // Each added redirect pairs its kind with the two names after "/Script/".
    QList<QPair<const RenameKind*, QPair<QString, QString>>> added;
    if (package)
        added.append({&packages, {oldModule, newModule}});
    for (const auto& redirect : classRedirects)
        added.append({&classes, redirect});
    for (const auto& redirect : added) {
        const QString value = redirect.first->format.arg(redirect.second.first, redirect.second.second);
        // Every new line is checked before anything changes, so a failure leaves the document as
        // it was.
        if (!IniFile::canWriteEntry(QLatin1Char('+') + redirect.first->key, value)) {
            *reason = QStringLiteral("%1 を DefaultEngine.ini に 1 行で書けないため名前を変えませんでした").arg(redirect.first->key);
            return false;
        }
    }

    // Everything is planned first: a refusal leaves the document as it was.
    QList<IniSection*> engine = engineSections(ini);
    QList<Edit> edits;
    // Both kinds are planned against the untouched document before any edit applies.
    for (const RenameKind* kind : {&packages, &classes}) {
        if (!planEdits(*kind, entriesOf(*kind, engine), oldModule, newModule, &edits, reason))
            return false;
    }
    // From the last entry of each section to the first, so that indexes stay true.
    std::sort(edits.begin(), edits.end(), [&engine](const Edit& a, const Edit& b) {
        const int sa = engine.indexOf(a.section);
        const int sb = engine.indexOf(b.section);
        return sa != sb ? sa > sb : a.index > b.index;
    });
    for (const Edit& edit : qAsConst(edits)) {
        if (edit.remove)
            edit.section->removeEntryAt(edit.index);
        else
            edit.section->setValueAt(edit.index, edit.value);
    }

    // The new redirects go at the end of the last engine section, each once.
    for (const RenameKind* kind : {&packages, &classes}) {
        QSet<QPair<QString, QString>> inForce;
        // Entries are read again after the edits, their names folded to lower case so comparison
        // ignores case.
        for (const Entry& entry : entriesOf(*kind, engine)) {
            if (entry.inForce)
                inForce.insert({entry.oldName.toLower(), entry.newName.toLower()});
        }
        for (const auto& redirect : added) {
            if (redirect.first != kind)
                continue;
            const QPair<QString, QString> names{packageOf(redirect.second.first), packageOf(redirect.second.second)};
            const QPair<QString, QString> folded{names.first.toLower(), names.second.toLower()};
            // A redirect from a name to itself, case ignored, is not added, nor one already in
            // force; inserting each added pair also keeps duplicates from classRedirects out.
            if (sameName(names.first, names.second) || inForce.contains(folded))
                continue;
            // With no engine section, the document's section of that name is used and remembered,
            // so every later addition goes to the same one.
            IniSection* last = engine.isEmpty() ? ini.section(engineSectionName) : engine.last();
            if (engine.isEmpty())
                engine.append(last);
            last->addEntry(QLatin1Char('+') + kind->key, kind->format.arg(redirect.second.first, redirect.second.second));
            inForce.insert(folded);
        }
    }
    return true;
}
