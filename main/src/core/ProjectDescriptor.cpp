#include "core/ProjectDescriptor.h"

#include "core/FileIO.h"
#include "core/UnrealNames.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

ModuleDescriptor readModule(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    ModuleDescriptor module;
    module.Name = object.value(QLatin1String("Name")).toString();
    module.Type = moduleHostTypeNames.indexOf(object.value(QLatin1String("Type")).toString());
    module.LoadingPhase = loadingPhaseNames.indexOf(object.value(QLatin1String("LoadingPhase")).toString());
    module.AdditionalDependencies = jsonArrayToStringList(object.value(QLatin1String("AdditionalDependencies")));
    module.fileObject = object;
    return module;
}

// A stored index outside its list has no name; the text the file had (if any) is kept instead.
void writeListName(QJsonObject& object, const QString& key, const QStringList& names, int index)
{
    if (index >= 0 && index < names.size())
        object.insert(key, names.at(index));
}

QJsonObject writeModule(const ModuleDescriptor& module)
{
    QJsonObject object = module.fileObject;
    object.insert(QLatin1String("AdditionalDependencies"), QJsonArray::fromStringList(module.AdditionalDependencies));
    writeListName(object, QLatin1String("LoadingPhase"), loadingPhaseNames, module.LoadingPhase);
    object.insert(QLatin1String("Name"), module.Name);
    writeListName(object, QLatin1String("Type"), moduleHostTypeNames, module.Type);
    return object;
}

} // namespace

PluginReference readPluginReference(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    PluginReference plugin;
    plugin.Name = object.value(QLatin1String("Name")).toString();
    plugin.Enabled = object.value(QLatin1String("Enabled")).toBool(false);
    plugin.MarketplaceURL = object.value(QLatin1String("MarketplaceURL")).toString();
    plugin.SupportedTargetPlatforms = jsonArrayToStringList(object.value(QLatin1String("SupportedTargetPlatforms")));
    plugin.fileObject = object;
    return plugin;
}

QJsonObject writePluginReference(const PluginReference& plugin)
{
    QJsonObject object = plugin.fileObject;
    object.insert(QLatin1String("Enabled"), plugin.Enabled);
    object.insert(QLatin1String("MarketplaceURL"), plugin.MarketplaceURL);
    object.insert(QLatin1String("Name"), plugin.Name);
    object.insert(QLatin1String("SupportedTargetPlatforms"), QJsonArray::fromStringList(plugin.SupportedTargetPlatforms));
    return object;
}


void readProjectDescriptor(ProjectDescriptor& descriptor, const QJsonObject& root)
{
    descriptor.FileVersion = root.value(QLatin1String("FileVersion")).toInt(0);
    descriptor.EngineAssociation = root.value(QLatin1String("EngineAssociation")).toString();
    descriptor.Category = root.value(QLatin1String("Category")).toString();
    descriptor.Description = root.value(QLatin1String("Description")).toString();

    const QJsonArray modules = root.value(QLatin1String("Modules")).toArray();
    for (const QJsonValue& value : modules)
        descriptor.Modules.append(readModule(value));

    const QJsonArray plugins = root.value(QLatin1String("Plugins")).toArray();
    for (const QJsonValue& value : plugins)
        descriptor.Plugins.append(readPluginReference(value));

    descriptor.fileObject = root;
}

void writeProjectDescriptor(const ProjectDescriptor& descriptor, QJsonObject& root)
{
    // Keys the model does not hold come first; every modelled key is then written over them.
    for (auto it = descriptor.fileObject.constBegin(); it != descriptor.fileObject.constEnd(); ++it)
        root.insert(it.key(), it.value());

    root.insert(QLatin1String("Category"), descriptor.Category);
    root.insert(QLatin1String("Description"), descriptor.Description);
    root.insert(QLatin1String("EngineAssociation"), descriptor.EngineAssociation);
    root.insert(QLatin1String("FileVersion"), descriptor.FileVersion);

    QJsonArray modules;
    for (const ModuleDescriptor& module : descriptor.Modules)
        modules.append(writeModule(module));
    root.insert(QLatin1String("Modules"), modules);

    QJsonArray plugins;
    for (const PluginReference& plugin : descriptor.Plugins)
        plugins.append(writePluginReference(plugin));
    root.insert(QLatin1String("Plugins"), plugins);
}

void addModuleDescriptor(ProjectDescriptor& descriptor, const QString& name, int type, int loadingPhase)
{
    ModuleDescriptor module;
    module.Name = name;
    module.Type = type;
    module.LoadingPhase = loadingPhase;
    descriptor.Modules.append(module);
}
