/*
 * Reads, writes and builds the engine module lists: scan walks the engine's folders for module and
 * plugin descriptors, writeCache stores a non-empty result as JSON, and readCache loads it back,
 * both through FileIO's JSON helpers. filtered narrows a list by the picker's search text.
 */
#include "core/EngineModuleLists.h"

#include "core/FileIO.h"
#include "core/PathUtility.h"

#include <QJsonArray>
#include <QJsonObject>

QString EngineModuleLists::cachePath()
{
    // Relative, so it resolves against the working directory at the time of each read or write.
    return QStringLiteral("modules.json");
}

bool EngineModuleLists::readCache(const QString& path, EngineModuleLists* lists)
{
    // When the file holds no valid JSON object the reader still runs on an empty object, giving
    // three empty lists and true; when readJsonFile returns false the lists are left as they were.
    return readJsonFile(path, [lists](const QJsonObject& object) {
        lists->runtime = jsonArrayToStringList(object.value(QStringLiteral("Runtime")));
        lists->editor = jsonArrayToStringList(object.value(QStringLiteral("Editor")));
        lists->plugin = jsonArrayToStringList(object.value(QStringLiteral("Plugin")));
    });
}

bool EngineModuleLists::writeCache(const QString& path, const EngineModuleLists& lists)
{
    if (lists.isEmpty())
        return false;
    return writeJsonFile(path, [&lists](QJsonObject& object) {
        object.insert(QStringLiteral("Runtime"), QJsonArray::fromStringList(lists.runtime));
        object.insert(QStringLiteral("Editor"), QJsonArray::fromStringList(lists.editor));
        object.insert(QStringLiteral("Plugin"), QJsonArray::fromStringList(lists.plugin));
    });
}

bool EngineModuleLists::scan(const QString& enginePath, EngineModuleLists* lists, std::atomic<int>* progress,
                             const std::atomic<bool>* cancel)
{
    *lists = EngineModuleLists();
    // The lists were cleared first, so every false return leaves them empty.
    if (enginePath.isEmpty())
        return false;
    const QString source = enginePath + QStringLiteral("/Source");
    const QString plugins = enginePath + QStringLiteral("/Plugins");
    // Both folders must exist before any walk, so a path that is no engine root fails at once.
    if (!isDirectory(source) || !isDirectory(plugins))
        return false;
    bool cancelled = false;
    auto collect = [&](const QString& folder, const QString& filter, QStringList* names) {
        walkFiles(folder, filter, 1, [&](const QString& path) {
            // Once cancel is set the callback answers false and records it, so the later collect
            // calls are skipped.
            if (cancel && cancel->load()) {
                cancelled = true;
                return false;
            }
            names->append(baseNameOf(path));
            // progress counts files across all three categories, with no total known in advance.
            if (progress)
                ++*progress;
            return true;
        });
        // Each category is sorted case-sensitively, so capitals come before small letters.
        names->sort(Qt::CaseSensitive);
    };
    collect(source + QStringLiteral("/Runtime"), QStringLiteral("*.Build.cs"), &lists->runtime);
    if (!cancelled)
        collect(source + QStringLiteral("/Editor"), QStringLiteral("*.Build.cs"), &lists->editor);
    if (!cancelled)
        collect(plugins, QStringLiteral("*.uplugin"), &lists->plugin);
    // A cancelled scan returns no partial lists, even those already complete.
    if (cancelled)
        *lists = EngineModuleLists();
    return !cancelled;
}

QStringList EngineModuleLists::filtered(const QStringList& names, const QString& filter)
{
    // An empty filter returns the list unchanged; otherwise e.g. "core" keeps "Core" and
    // "AudioCore".
    if (filter.isEmpty())
        return names;
    QStringList out;
    for (const QString& name : names) {
        if (name.contains(filter, Qt::CaseInsensitive))
            out.append(name);
    }
    return out;
}
