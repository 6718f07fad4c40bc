// The .uproject save: the change from the model as read to the edited model is applied to the
// file's text, also to a file another program changed meanwhile. Input: an edit selector (two
// bytes), the file as read, and optionally "\n#theirs\n" and the file as it is on disk now.
// Checked: an unchanged model gives the bytes back; a save reads back as the edited model;
// keys we do not model survive, ours and the other program's; a field edit changes only bytes
// inside its entry.
#include "fuzzcommon.h"
#include "core/JsonText.h"
#include "core/ProjectDescriptor.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QStringList topKeys = {"FileVersion", "EngineAssociation", "Category", "Description", "Modules", "Plugins"};
const QStringList moduleKeys = {"Name", "Type", "LoadingPhase", "AdditionalDependencies"};
const QStringList pluginKeys = {"Name", "Enabled", "MarketplaceURL", "SupportedTargetPlatforms"};

QJsonObject unknownKeys(QJsonObject object, const QStringList& modelled)
{
    for (const QString& key : modelled)
        object.remove(key);
    return object;
}

bool sameModel(const ProjectDescriptor& a, const ProjectDescriptor& b)
{
    if (a.FileVersion != b.FileVersion || a.EngineAssociation != b.EngineAssociation || a.Category != b.Category
        || a.Description != b.Description || a.Modules.size() != b.Modules.size() || a.Plugins.size() != b.Plugins.size())
        return false;
    for (int i = 0; i < a.Modules.size(); ++i) {
        const ModuleDescriptor& x = a.Modules[i];
        const ModuleDescriptor& y = b.Modules[i];
        if (x.Name != y.Name || x.Type != y.Type || x.LoadingPhase != y.LoadingPhase
            || x.AdditionalDependencies != y.AdditionalDependencies
            || unknownKeys(x.fileObject, moduleKeys) != unknownKeys(y.fileObject, moduleKeys))
            return false;
    }
    for (int i = 0; i < a.Plugins.size(); ++i) {
        const PluginReference& x = a.Plugins[i];
        const PluginReference& y = b.Plugins[i];
        if (x.Name != y.Name || x.Enabled != y.Enabled || x.MarketplaceURL != y.MarketplaceURL
            || x.SupportedTargetPlatforms != y.SupportedTargetPlatforms
            || unknownKeys(x.fileObject, pluginKeys) != unknownKeys(y.fileObject, pluginKeys))
            return false;
    }
    return unknownKeys(a.fileObject, topKeys) == unknownKeys(b.fileObject, topKeys);
}

// The edit a user could make; returns the entry list and index of a field edit, or -1.
int applyEdit(ProjectDescriptor& d, uint8_t op, uint8_t arg, QString* list)
{
    const int modules = d.Modules.size();
    const int plugins = d.Plugins.size();
    switch (op % 9) {
    case 0:
        if (!modules)
            return -1;
        d.Modules[arg % modules].Type = arg % 14;
        *list = "Modules";
        return arg % modules;
    case 1:
        if (!modules)
            return -1;
        d.Modules[arg % modules].LoadingPhase = arg % 10;
        *list = "Modules";
        return arg % modules;
    case 2:
        if (!plugins)
            return -1;
        d.Plugins[arg % plugins].Enabled = !d.Plugins[arg % plugins].Enabled;
        *list = "Plugins";
        return arg % plugins;
    case 3:
        if (plugins)
            d.Plugins.removeAt(arg % plugins);
        return -1;
    case 4:
        addModuleDescriptor(d, QStringLiteral("Fuzz%1").arg(arg), arg % 14, arg % 10);
        return -1;
    case 5:
        d.Plugins.append(PluginReference{QStringLiteral("FuzzPlugin\"\\\n%1").arg(arg), (arg & 1) != 0});
        return -1;
    case 6:
        if (!modules)
            return -1;
        d.Modules[arg % modules].Name = QStringLiteral("Renamed");
        *list = "Modules";
        return arg % modules;
    case 7: {
        // A module rename renames a dependency of another entry in place.
        if (!modules || d.Modules[arg % modules].AdditionalDependencies.isEmpty())
            return -1;
        QStringList& dependencies = d.Modules[arg % modules].AdditionalDependencies;
        dependencies[(arg / 7) % dependencies.size()] = QStringLiteral("Renamed");
        *list = "Modules";
        return arg % modules;
    }
    default:
        d.Description = QStringLiteral("fuzz \"%1\"\n\u00e9\u6f22").arg(arg);
        return -1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzInit();
    if (size < 2 || size > 200000)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 2), int(size - 2));
    const int cut = rest.indexOf("\n#theirs\n");
    const QByteArray read = cut < 0 ? rest : rest.left(cut);
    const QByteArray disk = cut < 0 ? rest : rest.mid(cut + 9);

    ProjectDescriptor base;
    if (!readProjectDescriptorText(read, base))
        return 0;
    QByteArray out;
    QString error;
    if (!applyProjectDescriptorChange(base, base, read, &out, &error) || out != read)
        fuzzFail("descriptor: an unchanged model changed the file");
    ProjectDescriptor theirs;
    const bool diskReadable = readProjectDescriptorText(disk, theirs);
    if (diskReadable && (!applyProjectDescriptorChange(base, base, disk, &out, &error) || out != disk))
        fuzzFail("descriptor: an unchanged model changed another program's file");

    ProjectDescriptor ours = base;
    QString list;
    const int edited = applyEdit(ours, data[0], data[1], &list);
    error.clear();
    if (applyProjectDescriptorChange(base, ours, read, &out, &error)) {
        ProjectDescriptor back;
        if (!readProjectDescriptorText(out, back))
            fuzzFail("descriptor: the saved text is no JSON object");
        if (!sameModel(back, ours))
            fuzzFail("descriptor: the saved text does not read back as the edited model");
        if (edited >= 0 && out != read) {
            // Only bytes inside the edited entry changed.
            JsonText text;
            text.parse(read);
            const JsonNode& entry = text.root().member(list)->items[size_t(edited)];
            int prefix = 0;
            while (prefix < read.size() && prefix < out.size() && read[prefix] == out[prefix])
                ++prefix;
            int suffix = 0;
            while (suffix < read.size() - prefix && suffix < out.size() - prefix
                   && read[read.size() - 1 - suffix] == out[out.size() - 1 - suffix])
                ++suffix;
            if (prefix < entry.begin || read.size() - suffix > entry.end)
                fuzzFail("descriptor: a field edit changed bytes outside its entry");
        }
    } else if (error.isEmpty()) {
        fuzzFail("descriptor: a refused save gives no reason");
    }

    // Onto the file another program changed: what it holds and we did not change stays.
    error.clear();
    if (diskReadable && applyProjectDescriptorChange(base, ours, disk, &out, &error)) {
        ProjectDescriptor back;
        if (!readProjectDescriptorText(out, back))
            fuzzFail("descriptor: the merged text is no JSON object");
        if (unknownKeys(back.fileObject, topKeys) != unknownKeys(theirs.fileObject, topKeys))
            fuzzFail("descriptor: a key of the other program's file was lost");
        if (base.Category == ours.Category && back.Category != theirs.Category)
            fuzzFail("descriptor: the other program's value was written over");
    } else if (diskReadable && error.isEmpty()) {
        fuzzFail("descriptor: a refused merge gives no reason");
    }
    return 0;
}
