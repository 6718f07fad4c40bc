/*
 * Reads and writes a project's JSON file, and merges a change made in the model with whatever
 * another program wrote to the file meanwhile. readProjectDescriptor copies the known keys into
 * ProjectDescriptor, ModuleDescriptor and PluginReference and keeps each source object in
 * fileObject, so the write functions start from it and unknown keys come back unchanged.
 * parseProjectJson and projectJsonBytes carry numbers that a double would alter through a marked
 * string, and mergeProjectJson does a three-way merge on QJsonObject values.
 * applyProjectDescriptorChange instead edits the file's own text: it compares base (the model as
 * last read), ours and the file now, key by key and entry by entry, and patches only the changed
 * spots through JsonTextEditor, or fails with a message.
 */
#include "core/ProjectDescriptor.h"

#include "core/FileIO.h"
#include "core/JsonText.h"
#include "core/JsonTextEditor.h"
#include "core/UnrealNames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>

namespace {

// Type and LoadingPhase are held as positions in moduleHostTypeNames and loadingPhaseNames; a name
// not in the list, or a missing key, gives -1 from indexOf. A non-object value reads as an empty
// object, so it still yields one module, with empty fields.
ModuleDescriptor readModule(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    ModuleDescriptor module;
    module.Name = object.value(QLatin1String("Name")).toString();
    module.Type = moduleHostTypeNames.indexOf(object.value(QLatin1String("Type")).toString());
    module.LoadingPhase = loadingPhaseNames.indexOf(object.value(QLatin1String("LoadingPhase")).toString());
    module.AdditionalDependencies = jsonArrayToStringList(object.value(QLatin1String("AdditionalDependencies")));
    // Kept whole so that writeModule can start from it and carry keys outside the model back
    // unchanged.
    module.fileObject = object;
    return module;
}

// A stored index outside its list has no name; the text the file had (if any) is kept instead.
void writeListName(QJsonObject& object, const QString& key, const QStringList& names, int index)
{
    // Example: a LoadingPhase of -1 (the file named a phase not in the list) inserts nothing, so
    // the copy of fileObject keeps the file's own text for that key.
    if (index >= 0 && index < names.size())
        object.insert(key, names.at(index));
}

QJsonObject writeModule(const ModuleDescriptor& module)
{
    // Starts from the object as read, so keys outside the model come back unchanged; QJsonObject
    // keeps its keys sorted, so the order of the inserts below does not change the output.
    QJsonObject object = module.fileObject;
    object.insert(QLatin1String("AdditionalDependencies"), QJsonArray::fromStringList(module.AdditionalDependencies));
    writeListName(object, QLatin1String("LoadingPhase"), loadingPhaseNames, module.LoadingPhase);
    object.insert(QLatin1String("Name"), module.Name);
    writeListName(object, QLatin1String("Type"), moduleHostTypeNames, module.Type);
    return object;
}

} // namespace

// Enabled is false when the key is absent or not a boolean; the platform list goes through
// jsonArrayToStringList. As with modules, the whole object is kept in fileObject.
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
    // Unlike writeModule, every modelled key is always written, so an absent MarketplaceURL comes
    // back as an empty string and an absent platform list as [].
    QJsonObject object = plugin.fileObject;
    object.insert(QLatin1String("Enabled"), plugin.Enabled);
    object.insert(QLatin1String("MarketplaceURL"), plugin.MarketplaceURL);
    object.insert(QLatin1String("Name"), plugin.Name);
    object.insert(QLatin1String("SupportedTargetPlatforms"), QJsonArray::fromStringList(plugin.SupportedTargetPlatforms));
    return object;
}


// Entries are appended, so any already in descriptor stay ahead of the ones read; a missing or
// non-array Modules or Plugins gives no entries.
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
    // Numbers each entry by its position, which later lets mergeList tell which entry of the file
    // an entry of the model came from.
    rebaseProjectDescriptor(descriptor);

    // Stored whole, Modules and Plugins included, so that writeProjectDescriptor can copy the
    // unmodelled keys back.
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
        // Example: "Modules": "none" reads as no modules and is written back as "none"; once a
        // module is added, empty is false and the text is replaced by an array holding that one
        // module.
        return empty && !own.isUndefined() && !own.isArray();
    };
    if (!keepsOwnValue(QLatin1String("Modules"), descriptor.Modules.isEmpty())) {
        QJsonArray modules;
        // Written in the model's order, each module starting from its own fileObject through
        // writeModule.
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

// Appends a module that has no fileObject keys, with baseIndex left at the struct's default;
// mergeList counts an entry as added when its baseIndex lies outside the base list or is already
// taken by an earlier entry.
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
    // Example: "42" and "-7" pass, while "1.5", "1e3" and a run of 16 digits fail and get marked.
    // The 15-character limit keeps an integer within the digits a double holds exactly.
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
    // Scans byte by byte and looks for numbers only outside strings, so digits inside a string are
    // never touched; true, false, null and punctuation are copied as they are.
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
            // Takes the longest run of number characters; the run is copied or wrapped as it
            // stands, so the parser still checks whether it is a well-formed number.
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

// Starts from their object and visits each key of any version once; mergeValue decides the value,
// and an undefined result (the key is gone) removes it. One failing key fails the whole merge, and
// *out is written only on success.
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

// First position whose value equals value under QJsonValue's deep equality; -1 when there is none.
int indexOfEqual(const QJsonArray& array, const QJsonValue& value)
{
    for (int i = 0; i < array.size(); ++i) {
        if (array.at(i) == value)
            return i;
    }
    return -1;
}

// Matches on the "Name" string of an object, so an entry whose other keys changed is still found;
// a value without a string Name never matches.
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
    // Only a shorter list is read as removals; a list of the same length or longer is compared
    // with base position by position. Example: base [A,B,C], ours [A,C], theirs [A,B,C,D]: B is
    // not in ours, so it is taken out of their list, giving [A,C,D], and kept becomes [A,C].
    if (ours.size() < base.size()) {
        QJsonArray remaining = ours;
        QJsonArray stillThere;
        for (const QJsonValue& entry : base) {
            const int at = indexOfEqual(remaining, entry);
            if (at >= 0) {
                // Each of our entries pairs with one base entry only, so duplicated entries are
                // counted one for one.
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
        // kept now lines up with ours position by position, so the loop below sees no additions.
        kept = stillThere;
    }
    for (int i = 0; i < ours.size(); ++i) {
        if (i >= kept.size()) { // added by us
            // An entry they already added in the same form is not added twice.
            if (indexOfEqual(result, ours.at(i)) >= 0)
                continue;
            if (indexOfName(result, ours.at(i)) >= 0)
                return false; // they added an entry of that name too
            result.append(ours.at(i));
            continue;
        }
        if (ours.at(i) == kept.at(i))
            continue;
        // A changed entry is found in their list by its base value, else by its Name, and then
        // merged key by key; an undefined merge result means the entry would vanish, which fails.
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

// Three-way rule: if we left the value as in base, theirs wins; if they left it or made the same
// change, ours wins. Only when both sides changed it differently do objects and arrays recurse;
// any other pair (two different scalars, or mixed kinds) is a conflict. A missing key is an
// undefined value, so removing it is merged like any other change. Example: base 1, ours 2, theirs
// 1 gives 2; theirs 3 fails.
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

// Fails, leaving root untouched, on a parse error or a top-level array. Numbers are protected
// before parsing, so the object must be written back through projectJsonBytes to turn them into
// numbers again.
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
    // toJson writes indented text; restoreNumbers then turns each marked string back into the
    // number text it held.
    return restoreNumbers(QJsonDocument(root).toJson());
}

bool mergeProjectJson(const QJsonObject& base, const QJsonObject& ours, const QJsonObject& theirs, QJsonObject* out)
{
    // Works on the whole top-level object, Modules and Plugins arrays included, under mergeValue's
    // rules.
    return mergeObject(base, ours, theirs, out);
}

void rebaseProjectDescriptor(ProjectDescriptor& descriptor)
{
    // Makes the descriptor the new base: afterwards a baseIndex of i means the entry was read as
    // the i-th one, which mergeList uses to pair model entries with base entries after entries are
    // moved or deleted.
    for (int i = 0; i < descriptor.Modules.size(); ++i)
        descriptor.Modules[i].baseIndex = i;
    for (int i = 0; i < descriptor.Plugins.size(); ++i)
        descriptor.Plugins[i].baseIndex = i;
}

bool readProjectDescriptorText(const QByteArray& bytes, ProjectDescriptor& descriptor, QString* error)
{
    // Uses JsonText, the parser applyProjectDescriptorChange also uses; the parsed root is turned
    // into a QJsonObject for readProjectDescriptor. error may be null; when the parser gave no
    // reason, a fixed message is used.
    JsonText text;
    QString why;
    if (!text.parse(bytes, &why) || text.root().kind != JsonNode::Kind::Object) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("JSON のオブジェクトではありません") : why;
        return false;
    }
    readProjectDescriptor(descriptor, text.root().toJsonValue().toObject());
    return true;
}

namespace {

// One key of an entry (or of the top level) as the three versions hold it: compared by the
// model's value, written as the file's JSON.
struct FieldValue
{
    // The value the three-way comparison uses: for Type and LoadingPhase it is the stored index,
    // so an unknown name (index -1) compares equal to another unknown name.
    QJsonValue compare;
    QJsonValue write;     // undefined: the model has nothing to write (a name outside its list)
    bool modelled = true; // false for keys we keep without understanding them
};
using Fields = QVector<QPair<QString, FieldValue>>;

// One list entry of one version: baseIndex pairs it with a base entry, name finds it again when
// its fields changed, and fields are compared and written key by key.
struct Entry
{
    int baseIndex = -1;
    QString name;
    Fields fields;
    JsonMembers newMembers; // the entry as a new object in the engine's key order
};

QJsonValue nameAt(const QStringList& names, int index)
{
    // An index outside the list, such as -1 from an unknown name, gives undefined, which
    // FieldValue::write takes to mean there is nothing to write.
    return index >= 0 && index < names.size() ? QJsonValue(names.at(index)) : QJsonValue(QJsonValue::Undefined);
}

void addUnknownKeys(const QJsonObject& object, const QStringList& modelled, Fields* fields, JsonMembers* members)
{
    // Every key outside modelled goes in with its value as both compare and write and is marked
    // unmodelled; members, when given, gets it after the modelled keys, so a newly added object
    // carries it too. At the top level Modules and Plugins are in the modelled list, so they are
    // left to mergeList.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (modelled.contains(it.key()))
            continue;
        fields->append(qMakePair(it.key(), FieldValue{it.value(), it.value(), false}));
        if (members)
            members->append(qMakePair(it.key(), it.value()));
    }
}

const QStringList moduleKeys = {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("LoadingPhase"),
                                QStringLiteral("AdditionalDependencies")};
const QStringList pluginKeys = {QStringLiteral("Name"), QStringLiteral("Enabled"), QStringLiteral("MarketplaceURL"),
                                QStringLiteral("SupportedTargetPlatforms")};
const QStringList topKeys = {QStringLiteral("FileVersion"), QStringLiteral("EngineAssociation"), QStringLiteral("Category"),
                             QStringLiteral("Description"), QStringLiteral("Modules"), QStringLiteral("Plugins")};

Entry moduleEntry(const ModuleDescriptor& module)
{
    Entry entry{module.baseIndex, module.Name, {}, {}};
    // compare holds the int index while write holds the name, so a change is found on the model's
    // value but written as the file's text. A new object leaves out Type and LoadingPhase when
    // they have no name, and an empty dependency list.
    const QJsonValue type = nameAt(moduleHostTypeNames, module.Type);
    const QJsonValue phase = nameAt(loadingPhaseNames, module.LoadingPhase);
    const QJsonValue dependencies = QJsonArray::fromStringList(module.AdditionalDependencies);
    entry.fields = {{moduleKeys[0], {module.Name, module.Name}},
                    {moduleKeys[1], {module.Type, type}},
                    {moduleKeys[2], {module.LoadingPhase, phase}},
                    {moduleKeys[3], {dependencies, dependencies}}};
    entry.newMembers.append(qMakePair(moduleKeys[0], QJsonValue(module.Name)));
    if (!type.isUndefined())
        entry.newMembers.append(qMakePair(moduleKeys[1], type));
    if (!phase.isUndefined())
        entry.newMembers.append(qMakePair(moduleKeys[2], phase));
    if (!module.AdditionalDependencies.isEmpty())
        entry.newMembers.append(qMakePair(moduleKeys[3], dependencies));
    addUnknownKeys(module.fileObject, moduleKeys, &entry.fields, &entry.newMembers);
    return entry;
}

Entry pluginEntry(const PluginReference& plugin)
{
    Entry entry{plugin.baseIndex, plugin.Name, {}, {}};
    const QJsonValue platforms = QJsonArray::fromStringList(plugin.SupportedTargetPlatforms);
    entry.fields = {{pluginKeys[0], {plugin.Name, plugin.Name}},
                    {pluginKeys[1], {plugin.Enabled, plugin.Enabled}},
                    {pluginKeys[2], {plugin.MarketplaceURL, plugin.MarketplaceURL}},
                    {pluginKeys[3], {platforms, platforms}}};
    entry.newMembers.append(qMakePair(pluginKeys[0], QJsonValue(plugin.Name)));
    entry.newMembers.append(qMakePair(pluginKeys[1], QJsonValue(plugin.Enabled)));
    if (!plugin.MarketplaceURL.isEmpty())
        entry.newMembers.append(qMakePair(pluginKeys[2], QJsonValue(plugin.MarketplaceURL)));
    if (!plugin.SupportedTargetPlatforms.isEmpty())
        entry.newMembers.append(qMakePair(pluginKeys[3], platforms));
    addUnknownKeys(plugin.fileObject, pluginKeys, &entry.fields, &entry.newMembers);
    return entry;
}

Fields topFields(const ProjectDescriptor& d)
{
    // Only the four scalar keys and the unknown top-level keys; the two lists are merged
    // separately.
    Fields fields = {{topKeys[0], {d.FileVersion, d.FileVersion}},
                     {topKeys[1], {d.EngineAssociation, d.EngineAssociation}},
                     {topKeys[2], {d.Category, d.Category}},
                     {topKeys[3], {d.Description, d.Description}}};
    addUnknownKeys(d.fileObject, topKeys, &fields, nullptr);
    return fields;
}

const FieldValue* fieldOf(const Fields& fields, const QString& key)
{
    // Linear search for the first field of that key; the returned pointer points into fields and
    // stays valid only while fields is not changed.
    for (const auto& field : fields) {
        if (field.first == key)
            return &field.second;
    }
    return nullptr;
}

QJsonValue compareOf(const Fields& fields, const QString& key)
{
    const FieldValue* field = fieldOf(fields, key);
    // A key that a version lacks compares as undefined, so removing a key counts as a change like
    // any other.
    return field ? field->compare : QJsonValue(QJsonValue::Undefined);
}

bool sameFields(const Fields& a, const Fields& b)
{
    // Same count, and each key of a found in b with an equal compare value; key order does not
    // matter. Unmodelled keys count too, so entries whose unknown keys differ are not the same.
    if (a.size() != b.size())
        return false;
    for (const auto& field : a) {
        const FieldValue* other = fieldOf(b, field.first);
        if (!other || other->compare != field.second.compare)
            return false;
    }
    return true;
}

class DescriptorMerge
{
public:
    // Holds a reference to the parsed text, which must outlive the merge, and a JsonTextEditor
    // that gathers the edits; the editor's result() gives the new bytes.
    explicit DescriptorMerge(const JsonText& text)
        : text(text)
        , editor(text)
    {
    }

    bool fail(const QString& why)
    {
        // Only the first failure's message is kept; later calls leave it as it is. Returns false
        // so that callers can return its result directly.
        if (error.isEmpty())
            error = why;
        return false;
    }
    bool conflict(const QString& where)
    {
        return fail(QStringLiteral("「%1」がほかのプログラムでも変更されています").arg(where));
    }
    bool writtenTwice(const QString& where)
    {
        return fail(QStringLiteral("「%1」がファイルに 2 回書かれていて、どちらを変えるか決められません").arg(where));
    }

    // Applies the change of one object's keys from base to ours onto the object on disk.
    bool mergeFields(const JsonNode& object, const Fields& base, const Fields& ours, const Fields& theirs, const QString& where)
    {
        // Keys are visited in our order, then the keys only base had; keys present only on disk
        // are never visited and stay as written.
        QStringList keys;
        for (const auto& field : ours)
            keys.append(field.first);
        for (const auto& field : base) {
            if (!keys.contains(field.first))
                keys.append(field.first);
        }
        for (const QString& key : keys) {
            const QJsonValue b = compareOf(base, key);
            const QJsonValue o = compareOf(ours, key);
            const QJsonValue d = compareOf(theirs, key);
            // Skipped when we did not change the key or the file already holds our value. Example:
            // base Category "A", ours "B": disk "A" is rewritten to "B", disk "B" is skipped, disk
            // "C" is a conflict.
            if (o == b || d == o)
                continue;
            const QString place = where.isEmpty() ? key : where + QLatin1Char('/') + key;
            if (d != b)
                return conflict(place);
            // Checked only once a write is needed, so a non-object on disk with nothing to change
            // still succeeds.
            if (object.kind != JsonNode::Kind::Object)
                return fail(QStringLiteral("「%1」がオブジェクトではありません").arg(where));
            const FieldValue* field = fieldOf(ours, key);
            if (field && field->write.isUndefined())
                continue; // no name in the lists for that value: the file keeps its text
            const int count = object.memberCount(key);
            // With two members of one key on disk, the key cannot be edited without choosing one
            // of them, so the merge fails.
            if (count > 1)
                return writtenTwice(place);
            if (!field) { // a key we kept and the model dropped
                for (int i = 0; i < int(object.items.size()); ++i) {
                    if (object.items[size_t(i)].key == key)
                        editor.remove(object, i);
                }
            } else if (count == 1) {
                replaceValue(*object.member(key), field->write);
            } else {
                // A key absent on disk is appended to the object.
                editor.append(object, key, field->write);
            }
        }
        return true;
    }

    // A list of strings that keeps its length changes element by element, so its layout (one
    // line or one element per line) and every element that stays keep their bytes. An element
    // the model read as text without being one (a number) stays as written unless changed.
    void replaceValue(const JsonNode& node, const QJsonValue& value)
    {
        const QJsonArray array = value.toArray();
        // Example: ["Win64","Linux"] on disk becoming ["Win64","Mac"] edits only the second
        // string; a change to ["Win64"] differs in length and replaces the whole array.
        bool byElement = value.isArray() && node.kind == JsonNode::Kind::Array && int(node.items.size()) == array.size();
        for (int i = 0; byElement && i < array.size(); ++i)
            byElement = array.at(i).isString();
        if (!byElement) {
            editor.replace(node, value);
            return;
        }
        for (int i = 0; i < array.size(); ++i) {
            const JsonNode& item = node.items[size_t(i)];
            if (item.toJsonValue().toString() != array.at(i).toString())
                editor.replace(item, array.at(i));
        }
    }

    bool mergeList(const QString& key, const QVector<Entry>& base, const QVector<Entry>& ours, const QVector<Entry>& theirs)
    {
        // oursOfBase[i] is the first of our entries read as base entry i; a later entry with the
        // same baseIndex, or one outside base, counts as added.
        QVector<int> oursOfBase(base.size(), -1);
        QVector<int> added;
        for (int j = 0; j < ours.size(); ++j) {
            const int i = ours[j].baseIndex;
            if (i >= 0 && i < base.size() && oursOfBase[i] < 0)
                oursOfBase[i] = j;
            else
                added.append(j);
        }
        // When nothing was added, removed or changed, the list on disk is left alone, even when it
        // is missing or not an array.
        bool changed = !added.isEmpty();
        for (int i = 0; i < base.size() && !changed; ++i)
            changed = oursOfBase[i] < 0 || !sameFields(base[i].fields, ours[oursOfBase[i]].fields);
        if (!changed)
            return true;

        const JsonNode& root = text.root();
        if (root.memberCount(key) > 1)
            return writtenTwice(key);
        const JsonNode* array = root.member(key);
        if (array && array->kind != JsonNode::Kind::Array)
            return fail(QStringLiteral("「%1」が配列ではありません").arg(key));

        // Marks disk entries already paired, so two base entries never claim the same disk entry.
        QVector<bool> used(theirs.size(), false);
        // Each base entry we removed or changed is paired with a disk entry; k also serves as the
        // position in the disk array, since the disk entries were read from it one per element, in
        // order.
        for (int i = 0; i < base.size(); ++i) {
            const int j = oursOfBase[i];
            if (j >= 0 && sameFields(base[i].fields, ours[j].fields))
                continue;
            const QString where = QStringLiteral("%1/%2").arg(key, base[i].name);
            // The entry as it was read, where it was, else wherever it is now.
            int k = -1;
            if (i < theirs.size() && !used[i] && sameFields(theirs[i].fields, base[i].fields))
                k = i;
            for (int c = 0; k < 0 && c < theirs.size(); ++c) {
                if (!used[c] && sameFields(theirs[c].fields, base[i].fields))
                    k = c;
            }
            const bool unchangedThere = k >= 0;
            // Example: we changed Game's Type while the other program changed its LoadingPhase; no
            // disk entry equals base, so the single unused disk entry named Game is taken, and
            // mergeFields writes Type while LoadingPhase keeps their value.
            if (k < 0 && j >= 0 && !base[i].name.isEmpty()) {
                // Changed there too: the one entry of that name takes our change where it does
                // not collide with theirs.
                int matches = 0;
                for (int c = 0; c < theirs.size(); ++c) {
                    if (!used[c] && theirs[c].name == base[i].name) {
                        k = c;
                        ++matches;
                    }
                }
                if (matches != 1)
                    k = -1;
            }
            // A removal needs the disk entry still unchanged; a change needs either an unchanged
            // entry or a single entry of the same name.
            if (k < 0 || (j < 0 && !unchangedThere))
                return conflict(where);
            used[k] = true;
            if (j < 0)
                editor.remove(*array, k);
            else if (!mergeFields(array->items[size_t(k)], base[i].fields, ours[j].fields, theirs[k].fields, where))
                return false;
        }

        QVector<JsonTextEditor::Generator> newEntries;
        // A name counts as added by another program only when the disk holds more entries of it
        // than base did. Example: base has no plugin Foo and we add Foo enabled; a Foo on disk
        // with the same fields means it is already there and is skipped, while a Foo disabled on
        // disk is a conflict.
        for (const int j : qAsConst(added)) {
            const Entry& entry = ours[j];
            int inBase = 0;
            for (const Entry& b : base)
                inBase += b.name == entry.name ? 1 : 0;
            int onDisk = 0;
            bool sameOnDisk = false;
            for (const Entry& t : theirs) {
                if (t.name == entry.name) {
                    ++onDisk;
                    sameOnDisk = sameOnDisk || sameFields(t.fields, entry.fields);
                }
            }
            if (onDisk > inBase) { // another program added an entry of that name meanwhile
                if (sameOnDisk)
                    continue;
                return conflict(QStringLiteral("%1/%2").arg(key, entry.name));
            }
            const JsonMembers members = entry.newMembers;
            // The entry's text is made later by the editor, in the layout it finds in the file.
            newEntries.append([members](const JsonLayout& layout) { return JsonTextEditor::objectText(members, layout); });
        }
        if (newEntries.isEmpty())
            return true;
        // New entries go to the end of the existing array; when the key is absent, one new
        // top-level member holding an array of all the new entries is added.
        if (array) {
            for (const auto& generator : qAsConst(newEntries))
                editor.append(*array, QString(), generator);
        } else {
            editor.append(root, key, [newEntries](const JsonLayout& layout) {
                return JsonTextEditor::arrayText(newEntries, layout);
            });
        }
        return true;
    }

    const JsonText& text;
    JsonTextEditor editor;
    QString error;
};

// Keeps the list's order, so index j of the result is index j of the list.
template <class T, class F>
QVector<Entry> entriesOf(const QList<T>& list, F entryOf)
{
    QVector<Entry> entries;
    entries.reserve(list.size());
    for (const T& item : list)
        entries.append(entryOf(item));
    return entries;
}

} // namespace

// base is the model as last read, ours the edited model, current the file's bytes now; bytes and
// error must be non-null. On success *bytes is current with only our changes edited in; on failure
// error holds the reason.
bool applyProjectDescriptorChange(const ProjectDescriptor& base, const ProjectDescriptor& ours, const QByteArray& current,
                                  QByteArray* bytes, QString* error)
{
    JsonText text;
    QString why;
    if (!text.parse(current, &why) || text.root().kind != JsonNode::Kind::Object) {
        *error = QStringLiteral("プロジェクトファイルが JSON のオブジェクトではありません: %1")
                     .arg(why.isEmpty() ? QStringLiteral("配列や値だけのファイルです") : why);
        return false;
    }
    ProjectDescriptor disk;
    // The file now is read into a descriptor the same way as the model, so the three versions can
    // be compared value by value.
    readProjectDescriptor(disk, text.root().toJsonValue().toObject());

    DescriptorMerge merge(text);
    // Top-level keys first, then Modules, then Plugins, all gathered in one editor; && stops at
    // the first failure, whose message merge.error holds.
    const bool merged = merge.mergeFields(text.root(), topFields(base), topFields(ours), topFields(disk), QString())
        && merge.mergeList(QStringLiteral("Modules"), entriesOf(base.Modules, moduleEntry),
                           entriesOf(ours.Modules, moduleEntry), entriesOf(disk.Modules, moduleEntry))
        && merge.mergeList(QStringLiteral("Plugins"), entriesOf(base.Plugins, pluginEntry),
                           entriesOf(ours.Plugins, pluginEntry), entriesOf(disk.Plugins, pluginEntry));
    if (!merged) {
        *error = merge.error;
        return false;
    }
    *bytes = merge.editor.result();
    // What is written must read back; a fault here must never reach the user's file.
    JsonText check;
    // Skipped when the result equals the bytes read, which already parsed above.
    if (*bytes != current && !check.parse(*bytes)) {
        *error = QStringLiteral("変更後のプロジェクトファイルを JSON として読めません");
        return false;
    }
    return true;
}
