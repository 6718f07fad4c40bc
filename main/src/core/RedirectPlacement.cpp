#include "core/RedirectPlacement.h"

#include "core/ClassRedirectText.h"
#include "core/IniFile.h"

#include <QCoreApplication>

namespace {

struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(RedirectPlacement)
};

bool placeStillThere(const IniSection* section, const RedirectPlace& place)
{
    const QList<IniLine>& lines = section->lines;
    const int l = place.line;
    if (l < 0 || l > lines.size())
        return false;
    if (place.splitEnd && (l == 0 ? section->headerEnd : lines.at(l - 1).end) != QLatin1String("\r\n"))
        return false;
    const bool beforeOk = l == 0 ? !place.hasBefore : place.hasBefore && lines.at(l - 1).text == place.before;
    const bool afterOk = l == lines.size() ? !place.hasAfter : place.hasAfter && lines.at(l).text == place.after;
    return beforeOk && afterOk;
}

// The line as the status line can show it: its line breaks as \r and \n.
QString shown(const QString& line)
{
    QString text = line;
    return text.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

} // namespace

namespace RedirectPlacement {

QString engineSectionName()
{
    return QStringLiteral("/Script/Engine.Engine");
}

QString refusalReason(const QString& key, const QString& line)
{
    if (IniFile::canWriteEntry(key, line))
        return QString();
    return Tr::tr("ini の 1 行に収まらないため書き込めません（改行や行末の \\ を含みます）: %1").arg(shown(line));
}

QString switchOnRefusal(const QString& key, const QString& line)
{
    if (IniFile::readsBackAsEntry(key, line))
        return QString();
    return Tr::tr("ini の 1 行に収まらないため書き込めません（改行や行末の \\ を含みます）: %1").arg(shown(line));
}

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

bool insert(IniFile& ini, const QString& key, const QString& line, const RedirectPlace* place, int* sectionNumber,
            int* index, QString* usedKey, QString* reason)
{
    const QString entryKey = place && !place->key.isEmpty() ? place->key : key;
    *reason = switchOnRefusal(entryKey, line);
    if (!reason->isEmpty())
        return false;
    *usedKey = entryKey;
    if (place)
        ini.adoptEncodingIfAscii(place->encoding);
    const QList<IniSection*> engine = ini.sectionsNamed(engineSectionName());
    if (place && place->sectionNumber >= 0 && place->sectionNumber < engine.size()
        && placeStillThere(engine.at(place->sectionNumber), *place)) {
        IniSection* section = engine.at(place->sectionNumber);
        if (!place->splitEnd || section->splitLineEnd(place->line)) {
            *sectionNumber = place->sectionNumber;
            *index = section->insertEntryAtLine(place->line, entryKey, line, place->ends);
            if (*index >= 0)
                return true;
        }
    }
    // Its place unknown or gone: never after an entry that takes it away (it would come into
    // force), else after the last redirect, else at the end of the section.
    int number = -1;
    int at = -1;
    if (firstRemoval(engine, line, &number, &at)) {
        IniSection* section = engine.at(number);
        *sectionNumber = number;
        *index = section->insertEntryAtLine(section->lineOfEntry(at), entryKey, line);
        if (*index >= 0)
            return true;
    }
    for (int n = engine.size() - 1; n >= 0; --n) {
        IniSection* section = engine.at(n);
        for (int i = section->entries.size() - 1; i >= 0; --i) {
            if (!ClassRedirectText::isRedirectKey(section->entries.at(i).first))
                continue;
            *sectionNumber = n;
            *index = section->insertEntryAtLine(section->lineOfEntry(i) + section->lineCountOfEntry(i), entryKey, line);
            if (*index >= 0)
                return true;
            n = 0;
            break;
        }
    }
    IniSection* section = ini.section(engineSectionName());
    section->addEntry(entryKey, line);
    *sectionNumber = ini.sectionsNamed(engineSectionName()).indexOf(section);
    *index = section->entries.size() - 1;
    return true;
}

} // namespace RedirectPlacement
