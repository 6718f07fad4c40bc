#include "core/ProjectDescriptor.h"

#include "core/FileIO.h"
#include "core/UnrealNames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>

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
    // A version number kept as text (too large for an int) stays as it was.
    if (descriptor.FileVersion != 0
        || !descriptor.fileObject.value(QLatin1String("FileVersion")).toString().startsWith(QStringLiteral("\u0001kestrum-number:")))
        root.insert(QLatin1String("FileVersion"), descriptor.FileVersion);

    // A "Modules" or "Plugins" value that is no list holds no entries we read; it stays as it
    // was unless entries were added.
    const auto keepsOwnValue = [&descriptor](const QLatin1String& key, bool empty) {
        const QJsonValue own = descriptor.fileObject.value(key);
        return empty && !own.isUndefined() && !own.isArray();
    };
    if (!keepsOwnValue(QLatin1String("Modules"), descriptor.Modules.isEmpty())) {
        QJsonArray modules;
        for (const ModuleDescriptor& module : descriptor.Modules)
            modules.append(writeModule(module));
        root.insert(QLatin1String("Modules"), modules);
    }
    if (!keepsOwnValue(QLatin1String("Plugins"), descriptor.Plugins.isEmpty())) {
        QJsonArray plugins;
        for (const PluginReference& plugin : descriptor.Plugins)
            plugins.append(writePluginReference(plugin));
        root.insert(QLatin1String("Plugins"), plugins);
    }
}

void addModuleDescriptor(ProjectDescriptor& descriptor, const QString& name, int type, int loadingPhase)
{
    ModuleDescriptor module;
    module.Name = name;
    module.Type = type;
    module.LoadingPhase = loadingPhase;
    descriptor.Modules.append(module);
}

namespace {

// A number the JSON parser would change travels through it as a string holding this prefix and
// the number's text; the writer turns it back into the bare text.
const QString kNumberMark = QStringLiteral("\u0001kestrum-number:");

// Whether a double written back gives the same text: small integers do, the rest may not.
bool numberSurvives(const QByteArray& text)
{
    if (text.size() > 15)
        return false;
    for (const char c : text) {
        if (!(c >= '0' && c <= '9') && c != '-')
            return false;
    }
    return true;
}

// Wraps every number of the JSON text that a double would not keep in a marked string.
QByteArray protectNumbers(const QByteArray& json)
{
    QByteArray out;
    out.reserve(json.size() + 64);
    const int n = json.size();
    int i = 0;
    while (i < n) {
        const char c = json.at(i);
        if (c == '"') { // a string, copied with its escapes
            const int start = i++;
            while (i < n && json.at(i) != '"')
                i += json.at(i) == '\\' ? 2 : 1;
            i = qMin(n, i + 1);
            out.append(json.constData() + start, i - start);
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            const int start = i;
            while (i < n && (QByteArray("+-.eE0123456789").contains(json.at(i))))
                ++i;
            const QByteArray number = json.mid(start, i - start);
            if (numberSurvives(number))
                out.append(number);
            else
                out.append('"' + kNumberMark.toUtf8().replace("\x01", "\\u0001") + number + '"');
            continue;
        }
        out.append(c);
        ++i;
    }
    return out;
}

QByteArray restoreNumbers(const QByteArray& json)
{
    static const QRegularExpression marked(QStringLiteral("\"\\\\u0001kestrum-number:([-+.eE0-9]+)\""));
    QString text = QString::fromUtf8(json);
    text.replace(marked, QStringLiteral("\\1"));
    return text.toUtf8();
}

bool mergeValue(const QJsonValue& base, const QJsonValue& ours, const QJsonValue& theirs, QJsonValue* out);

bool mergeObject(const QJsonObject& base, const QJsonObject& ours, const QJsonObject& theirs, QJsonObject* out)
{
    QJsonObject result = theirs;
    QStringList keys = base.keys() + ours.keys() + theirs.keys();
    keys.removeDuplicates();
    for (const QString& key : keys) {
        QJsonValue merged;
        if (!mergeValue(base.value(key), ours.value(key), theirs.value(key), &merged))
            return false;
        if (merged.isUndefined())
            result.remove(key);
        else
            result.insert(key, merged);
    }
    *out = result;
    return true;
}

int indexOfEqual(const QJsonArray& array, const QJsonValue& value)
{
    for (int i = 0; i < array.size(); ++i) {
        if (array.at(i) == value)
            return i;
    }
    return -1;
}

int indexOfName(const QJsonArray& array, const QJsonValue& value)
{
    const QJsonValue name = value.toObject().value(QLatin1String("Name"));
    if (!name.isString())
        return -1;
    for (int i = 0; i < array.size(); ++i) {
        if (array.at(i).toObject().value(QLatin1String("Name")) == name)
            return i;
    }
    return -1;
}

// Our list is the base list with entries changed in place, entries removed, and entries added
// at the end; each of those is applied to their list.
bool mergeArray(const QJsonArray& base, const QJsonArray& ours, const QJsonArray& theirs, QJsonArray* out)
{
    QJsonArray result = theirs;
    QJsonArray kept = base; // base without the entries we removed
    if (ours.size() < base.size()) {
        QJsonArray remaining = ours;
        QJsonArray stillThere;
        for (const QJsonValue& entry : base) {
            const int at = indexOfEqual(remaining, entry);
            if (at >= 0) {
                remaining.removeAt(at);
                stillThere.append(entry);
                continue;
            }
            const int inTheirs = indexOfEqual(result, entry);
            if (inTheirs >= 0)
                result.removeAt(inTheirs);
        }
        // Removing and changing entries in one step is not something the model does.
        if (!remaining.isEmpty())
            return false;
        kept = stillThere;
    }
    for (int i = 0; i < ours.size(); ++i) {
        if (i >= kept.size()) { // added by us
            if (indexOfEqual(result, ours.at(i)) >= 0)
                continue;
            if (indexOfName(result, ours.at(i)) >= 0)
                return false; // they added an entry of that name too
            result.append(ours.at(i));
            continue;
        }
        if (ours.at(i) == kept.at(i))
            continue;
        int at = indexOfEqual(result, kept.at(i));
        if (at < 0)
            at = indexOfName(result, kept.at(i));
        if (at < 0)
            return false; // they removed or renamed the entry we changed
        QJsonValue merged;
        if (!mergeValue(kept.at(i), ours.at(i), result.at(at), &merged) || merged.isUndefined())
            return false;
        result.replace(at, merged);
    }
    *out = result;
    return true;
}

bool mergeValue(const QJsonValue& base, const QJsonValue& ours, const QJsonValue& theirs, QJsonValue* out)
{
    if (ours == base) {
        *out = theirs;
        return true;
    }
    if (theirs == base || theirs == ours) {
        *out = ours;
        return true;
    }
    if (base.isObject() && ours.isObject() && theirs.isObject()) {
        QJsonObject merged;
        if (!mergeObject(base.toObject(), ours.toObject(), theirs.toObject(), &merged))
            return false;
        *out = merged;
        return true;
    }
    if (base.isArray() && ours.isArray() && theirs.isArray()) {
        QJsonArray merged;
        if (!mergeArray(base.toArray(), ours.toArray(), theirs.toArray(), &merged))
            return false;
        *out = merged;
        return true;
    }
    return false;
}

} // namespace

bool parseProjectJson(const QByteArray& bytes, QJsonObject* root)
{
    QByteArray text = bytes;
    // Editors on Windows like to add a byte-order mark; it is not part of the JSON text.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(protectNumbers(text), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    *root = document.object();
    return true;
}

QByteArray projectJsonBytes(const QJsonObject& root)
{
    return restoreNumbers(QJsonDocument(root).toJson());
}

bool mergeProjectJson(const QJsonObject& base, const QJsonObject& ours, const QJsonObject& theirs, QJsonObject* out)
{
    return mergeObject(base, ours, theirs, out);
}
