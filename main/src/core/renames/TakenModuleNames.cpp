/*
 * Gathers the module names a rename may not take, each paired with a holder text, from the project
 * scan, the project descriptor, the plugin descriptors below a plugins folder, the module names
 * the project's rule and target files mention, and the engine. The engine's names come from a
 * background walk of its module folders, kept per engine path in a table for the whole run, so
 * prepareEngine can start it early and ofEngine later waits on the same future. When that walk
 * yields nothing, the engine module lists cache is read instead. reasonFor answers with the first
 * matching holder, and isTakenReason recognizes such answers by their fixed prefix.
 */
#include "core/renames/TakenModuleNames.h"

#include "core/EngineModuleLists.h"
#include "core/renames/RenamesRuleText.h"
#include "core/renames/RenamesScan.h"
#include "platform/FileReader.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <future>
#include <mutex>

namespace {

// The prefix of every reason reasonFor builds; isTakenReason tests a reason only by this prefix,
// so both must keep using this one string.
const QString takenText = QStringLiteral("同じ名前のモジュールがあります");

using Holders = QList<QPair<QString, QString>>; // name, file (relative to its root)

QString relativeTo(const QString& projectDir, const QString& path)
{
    // With no project folder the path is returned as given.
    return projectDir.isEmpty() ? path : QDir(projectDir).relativeFilePath(path);
}

// The "Name" of each entry of a descriptor's "Modules".
QStringList descriptorModuleNames(const QByteArray& bytes)
{
    QStringList names;
    // Input that is not valid JSON, has no "Modules" array, or has entries without a string "Name"
    // yields empty values at each step, so it gives no names rather than an error.
    for (const QJsonValue& module : QJsonDocument::fromJson(bytes).object().value(QStringLiteral("Modules")).toArray()) {
        const QString name = module.toObject().value(QStringLiteral("Name")).toString();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QStringList descriptorModuleNames(const QString& path)
{
    QByteArray bytes;
    // An unreadable descriptor contributes no names.
    if (FileReader::read(path, &bytes) != FileReader::Result::Ok)
        return {};
    return descriptorModuleNames(bytes);
}

bool endsWith(const QString& name, const char* suffix)
{
    return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

// The engine's rule files and plugin descriptors below the folders that hold modules. Build
// products and assets hold none and are most of an engine's files.
Holders walkEngine(const QString& enginePath)
{
    // Matched against folder names ignoring case when the walk prunes.
    static const QStringList skipped{QStringLiteral("Binaries"), QStringLiteral("Intermediate"), QStringLiteral("Content"),
                                     QStringLiteral("Saved"), QStringLiteral("DerivedDataCache")};
    QStringList folders;
    // Only these four top folders are walked; a missing one is skipped.
    for (const char* top : {"Source", "Plugins", "Platforms", "Restricted"}) {
        const QString folder = enginePath + QLatin1Char('/') + QLatin1String(top);
        if (QFileInfo(folder).isDir())
            folders.append(folder);
    }
    const QDir engine(enginePath);
    Holders names;
    // Depth-first with an explicit stack: takeLast pops the folder added last, so deep nesting
    // never deepens the call stack.
    while (!folders.isEmpty()) {
        // Hidden folders (a clone's .git) hold no modules.
        QDirIterator entries(folders.takeLast(), QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            const QString path = entries.next();
            const QString name = entries.fileName();
            const QFileInfo info = entries.fileInfo();
            if (info.isDir()) {
                // A linked folder may lead back up: the engine's own folders are real.
                if (!info.isSymLink() && !skipped.contains(name, Qt::CaseInsensitive))
                    folders.append(path);
            } else if (endsWith(name, ".Build.cs")) {
                // The name is the file name without its suffix, e.g. "Core.Build.cs" gives "Core";
                // the holder is the path relative to the engine folder.
                names.append({name.chopped(int(qstrlen(".Build.cs"))), engine.relativeFilePath(path)});
            } else if (endsWith(name, ".uplugin")) {
                names.append({name.chopped(int(qstrlen(".uplugin"))), engine.relativeFilePath(path)});
                // A plugin descriptor contributes its own name and each module it lists, all held
                // by the same .uplugin path.
                for (const QString& module : descriptorModuleNames(path))
                    names.append({module, engine.relativeFilePath(path)});
            }
        }
    }
    // The same holder named whatever order the disk lists them in.
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return names;
}

// One walk per engine folder in a run, shared by every rename that asks while or after it runs.
std::shared_future<Holders> engineWalk(const QString& enginePath)
{
    // The lock covers only finding and inserting a future; the walk itself runs on the thread
    // std::async starts.
    static std::mutex mutex;
    static QHash<QString, std::shared_future<Holders>> walks;
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = walks.find(enginePath);
    // A walk that found nothing is not kept: the engine may be put there later.
    if (found != walks.end() && found->wait_for(std::chrono::seconds(0)) == std::future_status::ready && found->get().isEmpty())
        found = walks.end();
    if (found == walks.end())
        found = walks.insert(enginePath, std::async(std::launch::async, walkEngine, enginePath).share());
    // Callers that call get() block until the walk ends; the shared future lets any number of them
    // wait on one walk.
    return *found;
}

} // namespace

void TakenModuleNames::add(const QString& name, const QString& holder)
{
    // Empty names are dropped, so no holder stands for a blank name.
    if (!name.isEmpty())
        m_names.append({name, holder});
}

void TakenModuleNames::add(const TakenModuleNames& other)
{
    // Duplicates are kept; reasonFor names the first holder added, so the order of adding decides
    // which one is blamed.
    m_names += other.m_names;
}

TakenModuleNames TakenModuleNames::ofProject(const ProjectScan& scan, const QString& ownFolder, const QString& ownName,
                                             const QString& projectDir, const Descriptor& descriptor,
                                             const QString& pluginsDir, const TakenModuleNames& engine)
{
    // Leaves out the own name, ignoring case, for the descriptor's dependencies and the rule
    // files' literals.
    const auto other = [&ownName](const QString& name) { return name.compare(ownName, Qt::CaseInsensitive) != 0; };
    TakenModuleNames taken;
    for (const SourceModule& module : scan.modules) {
        // The module is skipped by its folder, so it is left out even when its rule file's name
        // differs from ownName.
        if (module.folder != ownFolder)
            taken.add(module.name, relativeTo(projectDir, module.ruleFile));
    }
    for (const QString& name : descriptor.modules) {
        if (name != ownName)
            taken.add(name, descriptor.fileName);
    }
    if (!pluginsDir.isEmpty() && QFileInfo(pluginsDir).isDir()) {
        QDirIterator plugins(pluginsDir, {QStringLiteral("*.uplugin")}, QDir::Files, QDirIterator::Subdirectories);
        while (plugins.hasNext()) {
            const QString plugin = plugins.next();
            for (const QString& name : descriptorModuleNames(plugin))
                taken.add(name, relativeTo(projectDir, plugin));
        }
    }
    // Engine names are added after the project's own, so a name both hold is reported with the
    // project's holder.
    taken.add(engine);
    // A module the project names and does not hold is the engine's or a plugin's, known even
    // where the engine's own lists are not.
    for (const QString& name : descriptor.dependencies) {
        if (other(name))
            taken.add(name, QStringLiteral("%1 の依存モジュール").arg(descriptor.fileName));
    }
    for (const ParallelReader::File& file : scan.files) {
        const bool target = endsWith(file.name, ".Target.cs");
        // Only target and rule files whose bytes the scan kept; one read without bytes adds
        // nothing.
        if ((!target && !endsWith(file.name, ".Build.cs")) || file.bytes.isEmpty())
            continue;
        // A target file's literals are reported as its modules, a rule file's as its dependencies.
        const QString holder = (target ? QStringLiteral("%1 のモジュール") : QStringLiteral("%1 の依存モジュール"))
                                   .arg(relativeTo(projectDir, file.path));
        for (const RuleModuleLiteral& literal : ruleFileModuleLiterals(QString::fromUtf8(file.bytes))) {
            if (other(literal.name))
                taken.add(literal.name, holder);
        }
    }
    return taken;
}

TakenModuleNames TakenModuleNames::ofEngine(const QString& enginePath)
{
    TakenModuleNames taken;
    if (!enginePath.isEmpty() && QFileInfo(enginePath).isDir()) {
        // cleanPath makes spellings that differ only by a trailing slash or "." pieces share one
        // walk.
        for (const auto& name : engineWalk(QDir::cleanPath(enginePath)).get())
            taken.add(name.first, QStringLiteral("エンジンの %1").arg(name.second));
    }
    // The cache is read only when the walk found nothing or no engine folder exists.
    if (!taken.m_names.isEmpty())
        return taken;
    EngineModuleLists lists;
    // Without a readable cache the result stays empty.
    if (!EngineModuleLists::readCache(EngineModuleLists::cachePath(), &lists))
        return taken;
    for (const QStringList* list : {&lists.runtime, &lists.editor, &lists.plugin}) {
        for (const QString& name : *list)
            taken.add(name, QStringLiteral("エンジン"));
    }
    return taken;
}

void TakenModuleNames::prepareEngine(const QString& enginePath)
{
    if (!enginePath.isEmpty() && QFileInfo(enginePath).isDir())
        engineWalk(QDir::cleanPath(enginePath));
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
