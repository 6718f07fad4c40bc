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

bool insert(IniFile& ini, const QString& key, const QString& line, const RedirectPlace* place, int* sectionNumber,
            int* index, QString* usedKey, QString* reason)
{
    const QString entryKey = place && !place->key.isEmpty() ? place->key : key;
    *reason = refusalReason(entryKey, line);
    if (!reason->isEmpty())
        return false;
    *usedKey = entryKey;
    const QList<IniSection*> engine = ini.sectionsNamed(engineSectionName());
    if (place && place->sectionNumber >= 0 && place->sectionNumber < engine.size()
        && placeStillThere(engine.at(place->sectionNumber), *place)) {
        *sectionNumber = place->sectionNumber;
        *index = engine.at(place->sectionNumber)->insertEntryAtLine(place->line, entryKey, line, place->ends);
        if (*index >= 0)
            return true;
    }
    // Its place unknown or gone: after the last redirect.
    for (int n = engine.size() - 1; n >= 0; --n) {
        IniSection* section = engine.at(n);
        for (int i = section->entries.size() - 1; i >= 0; --i) {
            if (!ClassRedirectText::isRedirectKey(section->entries.at(i).first))
                continue;
            *sectionNumber = n;
            *index = section->insertEntryAtLine(section->lineOfEntry(i) + section->lineCountOfEntry(i), entryKey, line);
            if (*index >= 0)
                return true;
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
