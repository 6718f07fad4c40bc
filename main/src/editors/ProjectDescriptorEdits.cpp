#include "editors/ProjectDescriptorEdits.h"

#include "core/AppSettings.h"
#include "core/FileIO.h"
#include "core/PathUtility.h"
#include "core/ProjectDescriptor.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <utility>

namespace {

QJsonObject written(const ProjectDescriptor& descriptor)
{
    QJsonObject object;
    writeProjectDescriptor(descriptor, object);
    return object;
}

// The file still holds what the open descriptor would write: nobody else has changed it since it
// was read or last saved. Saving over another program's change would silently undo it.
bool fileMatchesDescriptor(const ProjectDescriptor& descriptor)
{
    const QString path = UProjectFileUtility::uprojectPath();
    ProjectDescriptor onDisk;
    if (isFile(path)) {
        // Read as the service reads it, so numbers a double would change compare as they are.
        QJsonObject root;
        if (!parseProjectJson(readAllBytes(path), &root))
            return false;
        readProjectDescriptor(onDisk, root);
    }
    return written(onDisk) == written(descriptor);
}

// Applies the edit and saves; when the file changed outside or the save fails, the descriptor is
// left as (or put back to) what the file holds and false is returned.
template <class Edit, class Undo>
bool editAndSave(ProjectDescriptor& descriptor, Edit edit, Undo undo)
{
    if (!fileMatchesDescriptor(descriptor)) {
        statusError(QCoreApplication::translate("UIViewR_ProjectProperty",
                                                "プロジェクトファイルが読み込んだ後に変更されているため、保存しません。F5 で読み込み直してください: %1")
                        .arg(UProjectFileUtility::uprojectPath()),
                    5000);
        return false;
    }
    edit();
    if (UProjectFileUtility::saveProject())
        return true;
    undo();
    return false;
}

} // namespace

bool setModuleValue(ModuleDescriptor& module, int kind, int index)
{
    ProjectDescriptor* project = UProjectFileUtility::projectDescriptor();
    if (!project || index < 0 || (kind != 0 && kind != 1))
        return false;
    int& field = kind == 0 ? module.Type : module.LoadingPhase;
    const int before = field;
    return editAndSave(*project, [&field, index] { field = index; }, [&field, before] { field = before; });
}

bool setPluginEnabled(int pluginIndex, bool enabled)
{
    ProjectDescriptor* project = UProjectFileUtility::projectDescriptor();
    if (!project || pluginIndex < 0 || pluginIndex >= project->Plugins.size())
        return false;
    PluginReference& plugin = project->Plugins[pluginIndex];
    const bool before = plugin.Enabled;
    return editAndSave(*project, [&plugin, enabled] { plugin.Enabled = enabled; },
                       [&plugin, before] { plugin.Enabled = before; });
}

bool removePluginReference(const QString& name)
{
    ProjectDescriptor* project = UProjectFileUtility::projectDescriptor();
    if (!project)
        return false;
    for (int i = 0; i < project->Plugins.size(); ++i) {
        if (project->Plugins.at(i).Name != name)
            continue;
        PluginReference removed;
        return editAndSave(*project, [project, i, &removed] { removed = project->Plugins.takeAt(i); },
                           [project, i, &removed] { project->Plugins.insert(i, removed); });
    }
    return false;
}

void savePluginPreset()
{
    if (const ProjectDescriptor* project = UProjectFileUtility::projectDescriptor())
        appSettings.unrealProjectFile_Plugins = project->Plugins;
}

bool loadPluginPreset()
{
    ProjectDescriptor* project = UProjectFileUtility::projectDescriptor();
    if (!project)
        return false;
    QList<PluginReference> before;
    return editAndSave(
        *project, [project, &before] { before = std::exchange(project->Plugins, appSettings.unrealProjectFile_Plugins); },
        [project, &before] { project->Plugins = std::move(before); });
}
