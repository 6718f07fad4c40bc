#include "editors/ProjectDescriptorEdits.h"

#include "core/AppSettings.h"
#include "core/ProjectDescriptor.h"
#include "core/UProjectFileUtility.h"

#include <QCoreApplication>
#include <QVector>
#include <utility>

namespace {

// Applies the edit and saves. The save applies only this change to the file as it is on disk,
// so another program's changes elsewhere stay; when the change cannot be placed or the write
// fails, the descriptor is put back as it was and false is returned.
template <class Edit, class Undo>
bool editAndSave(Edit edit, Undo undo)
{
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
    return editAndSave([&field, index] { field = index; }, [&field, before] { field = before; });
}

bool setPluginEnabled(int pluginIndex, bool enabled)
{
    ProjectDescriptor* project = UProjectFileUtility::projectDescriptor();
    if (!project || pluginIndex < 0 || pluginIndex >= project->Plugins.size())
        return false;
    PluginReference& plugin = project->Plugins[pluginIndex];
    const bool before = plugin.Enabled;
    return editAndSave([&plugin, enabled] { plugin.Enabled = enabled; },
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
        return editAndSave([project, i, &removed] { removed = project->Plugins.takeAt(i); },
                           [project, i, &removed] { project->Plugins.insert(i, removed); });
    }
    return false;
}

void savePluginPreset()
{
    if (const ProjectDescriptor* project = UProjectFileUtility::projectDescriptor()) {
        appSettings.unrealProjectFile_Plugins = project->Plugins;
        // The preset belongs to no file: its entries are new to whichever project loads it.
        for (PluginReference& plugin : appSettings.unrealProjectFile_Plugins)
            plugin.baseIndex = -1;
    }
}

QString pluginPresetRefusal()
{
    if (!UProjectFileUtility::projectDescriptor())
        return QCoreApplication::translate("UIItemLabelClick", "プロジェクトが開かれていません");
    if (appSettings.unrealProjectFile_Plugins.isEmpty())
        return QCoreApplication::translate("UIItemLabelClick",
                                           "プリセットが保存されていないか空のため、読み込みません。先に「プリセットに保存」してください");
    return QString();
}

bool loadPluginPreset()
{
    ProjectDescriptor* project = UProjectFileUtility::projectDescriptor();
    if (!project || !pluginPresetRefusal().isEmpty())
        return false;
    // A preset entry that the project already lists takes that entry's place in the file, so
    // only what differs is written; the others are added at the end.
    QList<PluginReference> plugins = appSettings.unrealProjectFile_Plugins;
    QVector<bool> taken(project->Plugins.size(), false);
    for (PluginReference& plugin : plugins) {
        plugin.baseIndex = -1;
        for (int i = 0; i < project->Plugins.size(); ++i) {
            if (!taken[i] && project->Plugins.at(i).Name == plugin.Name) {
                taken[i] = true;
                plugin.baseIndex = project->Plugins.at(i).baseIndex;
                break;
            }
        }
    }
    QList<PluginReference> before;
    return editAndSave([project, &before, &plugins] { before = std::exchange(project->Plugins, plugins); },
                       [project, &before] { project->Plugins = std::move(before); });
}
