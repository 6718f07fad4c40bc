#include "core/renames/TakenModuleNames.h"

#include "core/EngineModuleLists.h"
#include "core/renames/RenamesScan.h"
#include "platform/FileReader.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString takenText = QStringLiteral("同じ名前のモジュールがあります");

QString relativeTo(const QString& projectDir, const QString& path)
{
    return projectDir.isEmpty() ? path : QDir(projectDir).relativeFilePath(path);
}

// The "Name" of each entry of a descriptor's "Modules".
QStringList descriptorModuleNames(const QString& path)
{
    QByteArray bytes;
    if (FileReader::read(path, &bytes) != FileReader::Result::Ok)
        return {};
    QStringList names;
    for (const QJsonValue& module : QJsonDocument::fromJson(bytes).object().value(QStringLiteral("Modules")).toArray()) {
        const QString name = module.toObject().value(QStringLiteral("Name")).toString();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

} // namespace

void TakenModuleNames::add(const QString& name, const QString& holder)
{
    if (!name.isEmpty())
        m_names.append({name, holder});
}

TakenModuleNames TakenModuleNames::ofProject(const ProjectScan& scan, const QString& ownFolder, const QString& ownName,
                                             const QString& projectDir, const QStringList& descriptorModules,
                                             const QString& descriptorName, const QString& pluginsDir,
                                             const EngineModuleLists& engine)
{
    TakenModuleNames taken;
    for (const SourceModule& module : scan.modules) {
        if (module.folder != ownFolder)
            taken.add(module.name, relativeTo(projectDir, module.ruleFile));
    }
    for (const QString& name : descriptorModules) {
        if (name != ownName)
            taken.add(name, descriptorName);
    }
    if (!pluginsDir.isEmpty() && QFileInfo(pluginsDir).isDir()) {
        QDirIterator plugins(pluginsDir, {QStringLiteral("*.uplugin")}, QDir::Files, QDirIterator::Subdirectories);
        while (plugins.hasNext()) {
            const QString plugin = plugins.next();
            for (const QString& name : descriptorModuleNames(plugin))
                taken.add(name, relativeTo(projectDir, plugin));
        }
    }
    const QString engineHolder = QStringLiteral("エンジン");
    for (const QStringList* list : {&engine.runtime, &engine.editor, &engine.plugin}) {
        for (const QString& name : *list)
            taken.add(name, engineHolder);
    }
    // A module the project depends on and does not hold is the engine's or a plugin's, known
    // even where the engine's own lists are not.
    for (const SourceModule& module : scan.modules) {
        for (const QString& dependency : module.dependencies) {
            if (dependency.compare(ownName, Qt::CaseInsensitive) != 0)
                taken.add(dependency, QStringLiteral("%1 の依存モジュール").arg(relativeTo(projectDir, module.ruleFile)));
        }
    }
    return taken;
}

EngineModuleLists TakenModuleNames::engineModules(const QString& enginePath)
{
    EngineModuleLists lists;
    if (EngineModuleLists::readCache(EngineModuleLists::cachePath(), &lists) && !lists.isEmpty())
        return lists;
    if (!EngineModuleLists::scan(enginePath, &lists))
        lists = EngineModuleLists();
    return lists;
}

QString TakenModuleNames::reasonFor(const QString& name) const
{
    for (const auto& taken : m_names) {
        if (taken.first.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("%1: %2（%3）").arg(takenText, taken.first, taken.second);
    }
    return QString();
}

bool TakenModuleNames::isTakenReason(const QString& reason)
{
    return reason.startsWith(takenText);
}
