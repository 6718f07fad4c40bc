#include "editors/ProjectDescriptorEdits.h"

#include "core/AppSettings.h"
#include "core/ProjectDescriptor.h"
#include "core/UProjectFileUtility.h"

#include <utility>

namespace {

// Saves; on failure runs undo so the descriptor matches the unchanged file again.
template <class Undo>
bool saveOrUndo(Undo undo)
{
    if (UProjectFileUtility::saveProject())
        return true;
    undo();
    return false;
}

} // namespace

bool setModuleValue(ModuleDescriptor& module, int kind, int index)
{
    if (index < 0 || (kind != 0 && kind != 1))
        return false;
    int& field = kind == 0 ? module.Type : module.LoadingPhase;
    const int before = field;
    field = index;
    return saveOrUndo([&field, before] { field = before; });
}

bool setPluginEnabled(int pluginIndex, bool enabled)
{
    ProjectDescriptor* project = UProjectFileUtility::projectDescriptor();
    if (!project || pluginIndex < 0 || pluginIndex >= project->Plugins.size())
        return false;
    PluginReference& plugin = project->Plugins[pluginIndex];
    const bool before = plugin.Enabled;
    plugin.Enabled = enabled;
    return saveOrUndo([&plugin, before] { plugin.Enabled = before; });
}

bool removePluginReference(const QString& name)
{
    ProjectDescriptor* project = UProjectFileUtility::projectDescriptor();
    if (!project)
        return false;
    for (int i = 0; i < project->Plugins.size(); ++i) {
        if (project->Plugins.at(i).Name != name)
            continue;
        const PluginReference removed = project->Plugins.takeAt(i);
        return saveOrUndo([project, i, removed] { project->Plugins.insert(i, removed); });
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
    QList<PluginReference> before = std::exchange(project->Plugins, appSettings.unrealProjectFile_Plugins);
    return saveOrUndo([project, &before] { project->Plugins = std::move(before); });
}
