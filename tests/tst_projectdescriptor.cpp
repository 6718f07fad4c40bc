/*
 * Tests reading a project file's JSON into ProjectDescriptor, writing it back, and above all
 * applying an edit to the file's original bytes. The read and write helpers check the model:
 * defaults for wrong types, unknown names written back as read, and unmodelled keys kept with
 * their own entry. The saved helper reads bytes, keeps a copy as the base, applies a named edit
 * from editByName, and asks applyProjectDescriptorChange for new bytes. The tests expect a single
 * changed place, untouched text everywhere else, identical bytes when nothing changed, refusal
 * with a reason for duplicated keys or conflicting edits, and merging with a file another program
 * changed meanwhile.
 */
#include "core/ProjectDescriptor.h"
#include "core/UnrealNames.h"
#include "testmain.h"
#include "testutil.h"

#include <QFile>
#include <QMap>
#include <functional>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

QJsonObject parse(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Parse errors are only warned about. The returned object is then empty, so a broken fixture
    // shows up as failing compares rather than a crash.
    if (error.error != QJsonParseError::NoError)
        qWarning() << "fixture is not JSON:" << error.errorString();
    return document.object();
}

ProjectDescriptor read(const QJsonObject& root)
{
    // The descriptor starts default-constructed, so every field the JSON lacks keeps its default.
    ProjectDescriptor descriptor;
    readProjectDescriptor(descriptor, root);
    return descriptor;
}

QJsonObject write(const ProjectDescriptor& descriptor)
{
    // The object starts empty, so the result holds only what the writer produces.
    QJsonObject root;
    writeProjectDescriptor(descriptor, root);
    return root;
}

// Every key and value of `original` is still in `written` (arrays element by element); `written`
// may hold more (the modelled keys the file left out). Returns the first path that differs.
QString firstLoss(const QJsonValue& original, const QJsonValue& written, const QString& where = QStringLiteral("$"))
{
    // Recursion extends where into a path such as "$.Modules[1].LoadingPhase". A missing key, a
    // changed type or a different scalar returns that path, and an empty string means nothing was
    // lost.
    if (original.isObject()) {
        if (!written.isObject())
            return where;
        const QJsonObject a = original.toObject();
        const QJsonObject b = written.toObject();
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key()))
                return where + "." + it.key();
            const QString loss = firstLoss(it.value(), b.value(it.key()), where + "." + it.key());
            if (!loss.isEmpty())
                return loss;
        }
        return {};
    }
    if (original.isArray()) {
        const QJsonArray a = original.toArray();
        const QJsonArray b = written.toArray();
        // Arrays must keep length and order: {"A":[1,2]} against {"A":[1]} gives "$.A". Both sides
        // are converted before the type check, and a non-array written value is caught by isArray.
        if (!written.isArray() || a.size() != b.size())
            return where;
        for (int i = 0; i < a.size(); ++i) {
            const QString loss = firstLoss(a.at(i), b.at(i), QStringLiteral("%1[%2]").arg(where).arg(i));
            if (!loss.isEmpty())
                return loss;
        }
        return {};
    }
    // Scalars compare by value and type, so 3 against "3" is a loss at that path.
    return original == written ? QString() : where;
}

// A project as the engine writes it: tab indentation, many plugins, keys we do not model at
// every level.
const QByteArray realisticProject =
    "{\n"
    "\t\"FileVersion\": 3,\n"
    "\t\"EngineAssociation\": \"{8C2E1A5D-4F3B-4E6A-9D7C-2B1A0F9E8D7C}\",\n"
    "\t\"Category\": \"\",\n"
    "\t\"Description\": \"\",\n"
    "\t\"DisableEnginePluginsByDefault\": true,\n"
    "\t\"Modules\": [\n"
    "\t\t{\n"
    "\t\t\t\"Name\": \"Shooter\",\n"
    "\t\t\t\"Type\": \"Runtime\",\n"
    "\t\t\t\"LoadingPhase\": \"Default\",\n"
    "\t\t\t\"AdditionalDependencies\": [ \"Engine\", \"AIModule\" ],\n"
    "\t\t\t\"PlatformAllowList\": [ \"Win64\", \"PS5\" ],\n"
    "\t\t\t\"HasExplicitPlatforms\": true\n"
    "\t\t},\n"
    "\t\t{\n"
    "\t\t\t\"Name\": \"ShooterEditor\",\n"
    "\t\t\t\"Type\": \"Editor\",\n"
    "\t\t\t\"LoadingPhase\": \"PostEngineInit\",\n"
    "\t\t\t\"TargetDenyList\": [ \"Server\" ]\n"
    "\t\t}\n"
    "\t],\n"
    "\t\"Plugins\": [\n"
    "\t\t{ \"Name\": \"ModelingToolsEditorMode\", \"Enabled\": true, \"TargetAllowList\": [ \"Editor\" ] },\n"
    "\t\t{ \"Name\": \"OnlineSubsystemSteam\", \"Enabled\": true, \"SupportedTargetPlatforms\": [ \"Win64\", \"Linux\" ],\n"
    "\t\t  \"PlatformAllowList\": [ \"Win64\" ] },\n"
    "\t\t{ \"Name\": \"Water\", \"Enabled\": false },\n"
    "\t\t{ \"Name\": \"SkyPack\", \"Enabled\": true, \"MarketplaceURL\": \"com.epicgames.launcher://ue/marketplace/product/x\",\n"
    "\t\t  \"Optional\": true, \"Version\": 4 },\n"
    "\t\t{ \"Name\": \"GameplayAbilities\", \"Enabled\": true, \"Optional\": false }\n"
    "\t],\n"
    "\t\"TargetPlatforms\": [ \"Windows\", \"PS5\" ],\n"
    "\t\"AdditionalPluginDirectories\": [ \"../Shared/Plugins\" ],\n"
    "\t\"AdditionalRootDirectories\": [],\n"
    "\t\"EpicSampleNameHash\": \"1234\",\n"
    "\t\"IsEnterpriseProject\": false\n"
    "}\n";

// A project as the engine's editor writes it: tabs, its own key order, no final line end. The
// plugin list holds "Enabled" as a string and as a number, as hand edits leave it.
const QByteArray engineProject =
    "{\n"
    "\t\"FileVersion\": 3,\n"
    "\t\"EngineAssociation\": \"5.3\",\n"
    "\t\"Category\": \"\",\n"
    "\t\"Description\": \"\",\n"
    "\t\"Modules\": [\n"
    "\t\t{\n"
    "\t\t\t\"Name\": \"Lyra\",\n"
    "\t\t\t\"Type\": \"Runtime\",\n"
    "\t\t\t\"LoadingPhase\": \"Default\",\n"
    "\t\t\t\"AdditionalDependencies\": [\n"
    "\t\t\t\t\"Engine\",\n"
    "\t\t\t\t\"CoreUObject\"\n"
    "\t\t\t]\n"
    "\t\t},\n"
    "\t\t{\n"
    "\t\t\t\"Name\": \"LyraEditor\",\n"
    "\t\t\t\"Type\": \"Editor\",\n"
    "\t\t\t\"LoadingPhase\": \"Default\"\n"
    "\t\t}\n"
    "\t],\n"
    "\t\"Plugins\": [\n"
    "\t\t{\n"
    "\t\t\t\"Name\": \"Bridge\",\n"
    "\t\t\t\"Enabled\": \"true\",\n"
    "\t\t\t\"SupportedTargetPlatforms\": [\n"
    "\t\t\t\t\"Win64\",\n"
    "\t\t\t\t\"Mac\"\n"
    "\t\t\t]\n"
    "\t\t},\n"
    "\t\t{\n"
    "\t\t\t\"Name\": \"ModularGameplay\",\n"
    "\t\t\t\"Enabled\": 1\n"
    "\t\t},\n"
    "\t\t{\n"
    "\t\t\t\"Name\": \"OnlineSubsystemEOS\",\n"
    "\t\t\t\"Enabled\": false,\n"
    "\t\t\t\"MarketplaceURL\": \"com.epicgames.launcher://ue/marketplace/content/x\"\n"
    "\t\t},\n"
    "\t\t{\n"
    "\t\t\t\"Name\": \"CommonUI\",\n"
    "\t\t\t\"Enabled\": true,\n"
    "\t\t\t\"TargetAllowList\": [\n"
    "\t\t\t\t\"Editor\"\n"
    "\t\t\t]\n"
    "\t\t}\n"
    "\t],\n"
    "\t\"TargetPlatforms\": [\n"
    "\t\t\"Windows\"\n"
    "\t],\n"
    "\t\"EpicSampleNameHash\": 12345678901234567890123\n"
    "}";

// As a tool with four-space indentation left it, with a final line end and an empty list.
const QByteArray spacedProject =
    "{\n"
    "    \"FileVersion\": 3,\n"
    "    \"Modules\": [\n"
    "        {\n"
    "            \"Name\": \"Game\",\n"
    "            \"Type\": \"Runtime\",\n"
    "            \"LoadingPhase\": \"Default\"\n"
    "        }\n"
    "    ],\n"
    "    \"Plugins\": [\n"
    "    ]\n"
    "}\n";

// "Plugins" written twice: a JSON reader keeps the second.
const QByteArray twicePlugins =
    "{\n"
    "\t\"FileVersion\": 3,\n"
    "\t\"Modules\": [ { \"Name\": \"Game\", \"Type\": \"Runtime\", \"LoadingPhase\": \"Default\" } ],\n"
    "\t\"Plugins\": [\n"
    "\t\t{ \"Name\": \"Old\", \"Enabled\": true }\n"
    "\t],\n"
    "\t\"Plugins\": [\n"
    "\t\t{ \"Name\": \"New\", \"Enabled\": false }\n"
    "\t]\n"
    "}\n";

using Edit = std::function<void(ProjectDescriptor&)>;

ModuleDescriptor& moduleNamed(ProjectDescriptor& d, const QString& name)
{
    // Matches the first module with that name.
    for (ModuleDescriptor& module : d.Modules) {
        if (module.Name == name)
            return module;
    }
    // qFatal ends the whole test run, so an edit naming a module absent from its fixture cannot
    // silently do nothing.
    qFatal("no module %s", qPrintable(name));
}

PluginReference& pluginNamed(ProjectDescriptor& d, const QString& name)
{
    for (PluginReference& plugin : d.Plugins) {
        if (plugin.Name == name)
            return plugin;
    }
    // Same as for modules: a plugin name missing from the fixture stops the run.
    qFatal("no plugin %s", qPrintable(name));
}

// What a save writes for the edit over the file's bytes; empty with the reason when refused.
QByteArray saved(const QByteArray& bytes, const Edit& edit, QString* error = nullptr)
{
    ProjectDescriptor descriptor;
    // "not read" can never equal a fixture, so an unreadable file fails the compare with a visible
    // value.
    if (!readProjectDescriptorText(bytes, descriptor))
        return "not read";
    // The copy taken before the edit is the base the change is worked out against. Here the
    // on-disk bytes are the same bytes the base came from, so no outside change is mixed in.
    const ProjectDescriptor base = descriptor;
    edit(descriptor);
    QByteArray out;
    QString why;
    if (!applyProjectDescriptorChange(base, descriptor, bytes, &out, &why)) {
        // The reason is handed out only when the caller asked for it.
        if (error)
            *error = why;
        return QByteArray();
    }
    return out;
}

Edit editByName(const QString& name)
{
    // The data rows look up edits by these names. Each edit targets one fixture: the Lyra modules
    // and plugins live in engineProject, and "Game" lives in spacedProject and twicePlugins.
    static const QMap<QString, Edit> edits = {
        {"module type", [](ProjectDescriptor& d) { moduleNamed(d, "LyraEditor").Type = EModuleHostType::UncookedOnly; }},
        {"module phase", [](ProjectDescriptor& d) { moduleNamed(d, "Lyra").LoadingPhase = ELoadingPhase::PreDefault; }},
        {"rename module", [](ProjectDescriptor& d) { moduleNamed(d, "LyraEditor").Name = "LyraTools"; }},
        {"enable plugin", [](ProjectDescriptor& d) { pluginNamed(d, "OnlineSubsystemEOS").Enabled = true; }},
        {"disable plugin", [](ProjectDescriptor& d) { pluginNamed(d, "CommonUI").Enabled = false; }},
        {"remove middle plugin", [](ProjectDescriptor& d) { d.Plugins.removeAt(1); }},
        {"remove last plugin", [](ProjectDescriptor& d) { d.Plugins.removeLast(); }},
        {"add module", [](ProjectDescriptor& d) { addModuleDescriptor(d, "Inventory", EModuleHostType::Runtime, ELoadingPhase::Default); }},
        {"add plugin", [](ProjectDescriptor& d) { d.Plugins.append(PluginReference{"Water", true}); }},
        {"game type", [](ProjectDescriptor& d) { moduleNamed(d, "Game").Type = EModuleHostType::Editor; }},
    };
    return edits.value(name);
}

} // namespace

class tst_ProjectDescriptor : public QObject
{
    Q_OBJECT
    TestSandbox sandbox;

private slots:
    void readsAndWritesTheMinimalProject()
    {
        const ProjectDescriptor descriptor = read(parse(
            R"({"FileVersion": 3, "EngineAssociation": "5.3",
                "Modules": [{"Name": "MyGame", "Type": "Runtime", "LoadingPhase": "Default"}]})"));
        QCOMPARE(descriptor.FileVersion, 3);
        QCOMPARE(descriptor.EngineAssociation, QStringLiteral("5.3"));
        QCOMPARE(descriptor.Modules.size(), 1);
        QCOMPARE(descriptor.Modules[0].Name, QStringLiteral("MyGame"));
        // Type and LoadingPhase are held as ints, so the enum values are compared as ints.
        QCOMPARE(descriptor.Modules[0].Type, int(EModuleHostType::Runtime));
        QCOMPARE(descriptor.Modules[0].LoadingPhase, int(ELoadingPhase::Default));
        QVERIFY(descriptor.Modules[0].AdditionalDependencies.isEmpty());
        QVERIFY(descriptor.Plugins.isEmpty());

        const QJsonObject root = write(descriptor);
        // QJsonObject keeps keys sorted. The write adds Category, Description and an empty Plugins
        // array that the input lacked, and AdditionalDependencies in the module.
        QCOMPARE(root.keys(), QStringList({"Category", "Description", "EngineAssociation", "FileVersion", "Modules", "Plugins"}));
        QCOMPARE(root.value("Category"), QJsonValue(""));
        QCOMPARE(root.value("Description"), QJsonValue(""));
        QCOMPARE(root.value("FileVersion"), QJsonValue(3));
        QCOMPARE(root.value("Plugins"), QJsonValue(QJsonArray()));
        const QJsonObject module = root.value("Modules").toArray().at(0).toObject();
        QCOMPARE(module.keys(), QStringList({"AdditionalDependencies", "LoadingPhase", "Name", "Type"}));
        QCOMPARE(module.value("AdditionalDependencies"), QJsonValue(QJsonArray()));
        QCOMPARE(module.value("LoadingPhase"), QJsonValue("Default"));
        QCOMPARE(module.value("Type"), QJsonValue("Runtime"));

        // The indented text lists the keys in this order, the dependency array first in the module.
        const QByteArray text = QJsonDocument(root).toJson();
        // toJson's indented text follows QJsonObject's sorted keys, so "AdditionalDependencies"
        // with its bracket and line end comes before LoadingPhase.
        QVERIFY(text.indexOf("\"Category\"") < text.indexOf("\"Description\""));
        QVERIFY(text.indexOf("\"AdditionalDependencies\": [\n") < text.indexOf("\"LoadingPhase\""));
    }

    void valuesOfTheWrongJsonType()
    {
        // Each value below has the wrong JSON type for its key; the read must fall back to
        // defaults rather than convert.
        const ProjectDescriptor descriptor = read(parse(
            R"({"FileVersion": "3", "Category": 7,
                "Modules": [42, {"Name": "M", "Type": "runtime", "AdditionalDependencies": ["A", 5]}],
                "Plugins": [{"Name": "P", "Enabled": "true", "SupportedTargetPlatforms": "Win64"}]})"));
        QCOMPARE(descriptor.FileVersion, 0);
        QCOMPARE(descriptor.Category, QString());
        QCOMPARE(descriptor.Modules.size(), 2);
        // The bare 42 still counts as a module, with an empty name and -1 for both host type and
        // phase. "runtime" in lower case does not match a host type name either.
        QCOMPARE(descriptor.Modules[0].Name, QString());
        QCOMPARE(descriptor.Modules[0].Type, -1);
        QCOMPARE(descriptor.Modules[0].LoadingPhase, -1);
        QCOMPARE(descriptor.Modules[1].Type, -1);
        // Wrong-typed array items become empty strings in place, so the count stays at two.
        QCOMPARE(descriptor.Modules[1].AdditionalDependencies, QStringList({"A", ""}));
        QCOMPARE(descriptor.Plugins.size(), 1);
        // Enabled given as the string "true" reads as false, and a platform list given as a plain
        // string reads as empty.
        QCOMPARE(descriptor.Plugins[0].Enabled, false);
        QVERIFY(descriptor.Plugins[0].SupportedTargetPlatforms.isEmpty());

        const QJsonObject root = write(descriptor);
        QCOMPARE(root.value("FileVersion"), QJsonValue(0)); // a number now, not the text "3"
        QCOMPARE(root.value("Category"), QJsonValue(""));
    }

    void unknownHostTypeAndPhaseAreWrittenAsRead()
    {
        ProjectDescriptor descriptor = read(parse(
            R"({"Modules": [{"Name": "A", "Type": "RuntimeFutureKind", "LoadingPhase": "PostSomethingNew"},
                            {"Name": "B", "Type": 3},
                            {"Name": "C", "Type": "Bogus", "LoadingPhase": "Bogus"}]})"));
        // Names the model does not know read as -1, yet the write below puts their original text
        // back.
        QCOMPARE(descriptor.Modules[0].Type, -1);
        QCOMPARE(descriptor.Modules[0].LoadingPhase, -1);
        // The user picks a real host type for C; only that one changes.
        descriptor.Modules[2].Type = EModuleHostType::Developer;

        const QJsonArray modules = write(descriptor).value("Modules").toArray();
        QCOMPARE(modules.at(0).toObject().value("Type"), QJsonValue("RuntimeFutureKind"));
        QCOMPARE(modules.at(0).toObject().value("LoadingPhase"), QJsonValue("PostSomethingNew"));
        // A numeric Type is unknown too and is written back as the number. B had no LoadingPhase,
        // so none is added.
        QCOMPARE(modules.at(1).toObject().value("Type"), QJsonValue(3));
        QVERIFY(!modules.at(1).toObject().contains("LoadingPhase")); // no name to give it
        // Only the field that was set changes; C's unknown "Bogus" phase is still written as read.
        QCOMPARE(modules.at(2).toObject().value("Type"), QJsonValue("Developer"));
        QCOMPARE(modules.at(2).toObject().value("LoadingPhase"), QJsonValue("Bogus"));
    }

    void duplicateAndAddedModules()
    {
        ProjectDescriptor descriptor = read(parse(
            R"({"Modules": [{"Name": "M", "Type": "Runtime", "LoadingPhase": "Default"},
                            {"Name": "M", "Type": "Editor", "LoadingPhase": "None"}]})"));
        addModuleDescriptor(descriptor, "Inventory", EModuleHostType::Runtime, ELoadingPhase::PreDefault);
        QCOMPARE(descriptor.Modules.size(), 3);

        // Each M keeps its own type and phase in the write, so entries are matched by position,
        // not merged by name.
        const QJsonArray modules = write(descriptor).value("Modules").toArray();
        QCOMPARE(modules.size(), 3);
        QCOMPARE(modules.at(0).toObject().value("Type"), QJsonValue("Runtime"));
        QCOMPARE(modules.at(1).toObject().value("Type"), QJsonValue("Editor"));
        QCOMPARE(modules.at(1).toObject().value("LoadingPhase"), QJsonValue("None"));
        const QJsonObject added = modules.at(2).toObject();
        QCOMPARE(added.value("Name"), QJsonValue("Inventory"));
        QCOMPARE(added.value("LoadingPhase"), QJsonValue("PreDefault"));
        // The added module gets an empty dependency array like every written module.
        QCOMPARE(added.value("AdditionalDependencies"), QJsonValue(QJsonArray()));
    }

    void realisticProjectKeepsEveryKeyAfterAnEdit()
    {
        const QJsonObject original = parse(realisticProject);
        ProjectDescriptor descriptor = read(original);
        QCOMPARE(descriptor.Modules.size(), 2);
        QCOMPARE(descriptor.Plugins.size(), 5);

        // expected is the original object with only this one value changed; firstLoss then shows
        // every other key, including the unmodelled ones, survived the write.
        descriptor.Modules[1].LoadingPhase = ELoadingPhase::Default;
        QJsonObject expected = original;
        QJsonArray expectedModules = expected.value("Modules").toArray();
        QJsonObject editor = expectedModules.at(1).toObject();
        editor.insert("LoadingPhase", "Default");
        expectedModules.replace(1, editor);
        expected.insert("Modules", expectedModules);

        const QJsonObject written = write(descriptor);
        // written may hold extra keys, so the plugin at index 2 is checked separately for exactly
        // what the writer adds.
        QCOMPARE(firstLoss(expected, written), QString());
        // Only the keys the model always writes were added.
        QCOMPARE(written.value("Plugins").toArray().at(2).toObject().keys(),
                 QStringList({"Enabled", "MarketplaceURL", "Name", "SupportedTargetPlatforms"}));
    }

    void unknownKeysStayWithTheirEntry()
    {
        // Removing a plugin must not hand its neighbour's keys to another plugin.
        ProjectDescriptor descriptor = read(parse(realisticProject));
        // Dropping the first plugin shifts the others down. OnlineSubsystemSteam must keep its
        // PlatformAllowList without taking the removed plugin's TargetAllowList, and SkyPack, now
        // third, keeps Version 4.
        descriptor.Plugins.removeAt(0);
        const QJsonArray plugins = write(descriptor).value("Plugins").toArray();
        QCOMPARE(plugins.size(), 4);
        QCOMPARE(plugins.at(0).toObject().value("Name"), QJsonValue("OnlineSubsystemSteam"));
        QCOMPARE(plugins.at(0).toObject().value("PlatformAllowList"), QJsonValue(QJsonArray({"Win64"})));
        QVERIFY(!plugins.at(0).toObject().contains("TargetAllowList"));
        QCOMPARE(plugins.at(2).toObject().value("Version"), QJsonValue(4));
    }

    // One edit changes the file in one place only: key order, tabs or spaces, line ends, the
    // final line end and the text of every value the edit is not about stay as they were.
    void oneEditChangesOnePlace_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        const struct
        {
            const char* tag;
            QByteArray file;
            const char* edit;
            QByteArray from;
            QByteArray to;
        } rows[] = {
            {"module type", engineProject, "module type", "\"Type\": \"Editor\"", "\"Type\": \"UncookedOnly\""},
            {"module phase", engineProject, "module phase", "\"LoadingPhase\": \"Default\",\n\t\t\t\"Add",
             "\"LoadingPhase\": \"PreDefault\",\n\t\t\t\"Add"},
            {"rename module", engineProject, "rename module", "\"LyraEditor\"", "\"LyraTools\""},
            // "true" and 1 of the other plugins keep their text.
            {"enable plugin", engineProject, "enable plugin", "\"Enabled\": false", "\"Enabled\": true"},
            {"disable plugin", engineProject, "disable plugin", "\"Enabled\": true,\n\t\t\t\"Target",
             "\"Enabled\": false,\n\t\t\t\"Target"},
            {"remove middle plugin", engineProject, "remove middle plugin",
             "\t\t{\n\t\t\t\"Name\": \"ModularGameplay\",\n\t\t\t\"Enabled\": 1\n\t\t},\n", ""},
            {"remove last plugin", engineProject, "remove last plugin",
             "},\n\t\t{\n\t\t\t\"Name\": \"CommonUI\",\n\t\t\t\"Enabled\": true,\n\t\t\t\"TargetAllowList\": [\n"
             "\t\t\t\t\"Editor\"\n\t\t\t]\n\t\t}\n", "}\n"},
            {"add module", engineProject, "add module", "\"LoadingPhase\": \"Default\"\n\t\t}\n",
             "\"LoadingPhase\": \"Default\"\n\t\t},\n\t\t{\n\t\t\t\"Name\": \"Inventory\",\n\t\t\t\"Type\": \"Runtime\",\n"
             "\t\t\t\"LoadingPhase\": \"Default\"\n\t\t}\n"},
            {"add plugin to empty list", spacedProject, "add plugin", "\"Plugins\": [\n    ]",
             "\"Plugins\": [\n        {\n            \"Name\": \"Water\",\n            \"Enabled\": true\n        }\n    ]"},
            {"spaces", spacedProject, "game type", "\"Runtime\"", "\"Editor\""},
            {"first module of a project without code", "{\n\t\"FileVersion\": 3\n}", "add module", "3\n}",
             "3,\n\t\"Modules\": [\n\t\t{\n\t\t\t\"Name\": \"Inventory\",\n\t\t\t\"Type\": \"Runtime\",\n"
             "\t\t\t\"LoadingPhase\": \"Default\"\n\t\t}\n\t]\n}"},
            // The duplicated list is not touched by an edit elsewhere: both stay as written.
            {"module beside duplicated key", twicePlugins, "game type", "\"Runtime\"", "\"Editor\""},
        };
        for (const auto& row : rows) {
            QTest::newRow(row.tag) << row.file << row.edit << row.from << row.to;
            // Each row is also run with CRLF line ends in file, from and to alike, so a save must
            // keep the file's line ends.
            QByteArray crlf = row.file;
            QTest::newRow(qPrintable(QString(row.tag) + " CRLF")) << crlf.replace("\n", "\r\n") << row.edit
                                                                  << QByteArray(row.from).replace("\n", "\r\n")
                                                                  << QByteArray(row.to).replace("\n", "\r\n");
        }
        // The byte-order mark row runs once, with LF line ends only.
        QByteArray bom = "\xEF\xBB\xBF" + spacedProject;
        QTest::newRow("byte-order mark") << bom << "game type" << QByteArray("\"Runtime\"") << QByteArray("\"Editor\"");
    }
    void oneEditChangesOnePlace()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, edit);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        // A unique span means the expected bytes differ from the file in exactly one place.
        QCOMPARE(file.count(from), 1);
        QByteArray expected = file;
        expected.replace(from, to);
        QString why;
        // Equal bytes show that indentation, key order, the final line end and the text of
        // untouched values (such as "true" as a string or 1 for Enabled) all came through.
        QCOMPARE(saved(file, editByName(edit), &why), expected);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        // Nothing changed, nothing written: the bytes come back as they are.
        QCOMPARE(saved(file, [](ProjectDescriptor&) {}), file);
    }

    void realFilesRoundTripByteForByte()
    {
        QFile file(sampleGameSource() + "/SampleGame.uproject");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray sample = file.readAll();
        // A no-op edit on each fixture and on the sample project must give back the same bytes.
        // That includes engineProject's 23-digit EpicSampleNameHash, which a double cannot hold
        // exactly.
        for (const QByteArray& bytes : {sample, engineProject, spacedProject, twicePlugins, QByteArray(realisticProject)})
            QCOMPARE(saved(bytes, [](ProjectDescriptor&) {}), bytes);
    }

    // A key written twice: an edit that must change it is refused with the reason.
    void duplicatedKeyIsNotGuessed()
    {
        QString why;
        // Reading keeps the second Plugins array, but a save that must change it is refused, with
        // a reason naming the key.
        QCOMPARE(saved(twicePlugins, [](ProjectDescriptor& d) { pluginNamed(d, "New").Enabled = true; }, &why), QByteArray());
        QVERIFY2(why.contains("Plugins") && why.contains("2 回"), qPrintable(why));
        ProjectDescriptor descriptor;
        QVERIFY(readProjectDescriptorText(twicePlugins, descriptor));
        QCOMPARE(descriptor.Plugins.size(), 1);
        QCOMPARE(descriptor.Plugins[0].Name, QString("New"));

        const QByteArray twiceEnabled = "{ \"Plugins\": [ { \"Name\": \"A\", \"Enabled\": true, \"Enabled\": false } ] }";
        // A key written twice inside one plugin object is refused the same way, with the reason
        // naming Enabled.
        QCOMPARE(saved(twiceEnabled, [](ProjectDescriptor& d) { d.Plugins[0].Enabled = true; }, &why), QByteArray());
        QVERIFY(why.contains("Enabled"));
    }

    // The change is applied to the file as another program left it: its changes elsewhere stay,
    // the same value changed on both sides is refused.
    void changeMergesWithTheFileOnDisk()
    {
        // base is the file as read, ours adds two edits, and theirs is engineProject as another
        // program changed it.
        ProjectDescriptor base;
        QVERIFY(readProjectDescriptorText(engineProject, base));
        ProjectDescriptor ours = base;
        pluginNamed(ours, "OnlineSubsystemEOS").Enabled = true;
        moduleNamed(ours, "Lyra").LoadingPhase = ELoadingPhase::PostDefault;

        // Their changes are a new Description, an added key and a removed ModularGameplay entry;
        // none touches our two values.
        QByteArray theirs = engineProject;
        theirs.replace("\"Description\": \"\"", "\"Description\": \"edited in the editor\"");
        theirs.replace("\t\"TargetPlatforms\"", "\t\"IsEnterpriseProject\": false,\n\t\"TargetPlatforms\"");
        // The editor also moved the plugin entries around and removed one we do not touch.
        theirs.replace("\t\t{\n\t\t\t\"Name\": \"ModularGameplay\",\n\t\t\t\"Enabled\": 1\n\t\t},\n", "");
        QByteArray out;
        QString why;
        QVERIFY2(applyProjectDescriptorChange(base, ours, theirs, &out, &why), qPrintable(why));
        // The result is their bytes with only our two values changed.
        QByteArray expected = theirs;
        expected.replace("\"Enabled\": false", "\"Enabled\": true");
        expected.replace("\"LoadingPhase\": \"Default\",\n\t\t\t\"Add", "\"LoadingPhase\": \"PostDefault\",\n\t\t\t\"Add");
        QCOMPARE(out, expected);

        // They changed the same value in another way: refused, nothing to write.
        QByteArray same = engineProject;
        same.replace("\"Enabled\": false", "\"Enabled\": 0");
        // Their change to OnlineSubsystemEOS's Enabled and ours to CommonUI's are in different
        // places, so this apply succeeds.
        ProjectDescriptor disable = base;
        pluginNamed(disable, "CommonUI").Enabled = false;
        QVERIFY(applyProjectDescriptorChange(base, disable, same, &out, &why)); // another place: fine
        QByteArray type = engineProject;
        type.replace("\"Type\": \"Editor\"", "\"Type\": \"Developer\"");
        ProjectDescriptor retype = base;
        moduleNamed(retype, "LyraEditor").Type = EModuleHostType::UncookedOnly;
        why.clear();
        // Both sides changed LyraEditor's Type to different values. The save is refused, and the
        // reason names the value by module and key.
        QVERIFY(!applyProjectDescriptorChange(base, retype, type, &out, &why));
        QVERIFY2(why.contains("LyraEditor/Type"), qPrintable(why));
        // They removed the plugin we remove: refused rather than guessed.
        ProjectDescriptor removal = base;
        // Index 1 is ModularGameplay, the entry that gone gives an extra Optional key; removing an
        // entry the other side edited is refused.
        removal.Plugins.removeAt(1);
        QByteArray gone = engineProject;
        gone.replace("\"Enabled\": 1", "\"Enabled\": 1, \"Optional\": true");
        QVERIFY(!applyProjectDescriptorChange(base, removal, gone, &out, &why));
    }

    void sampleGameRoundTrips()
    {
        QFile file(sampleGameSource() + "/SampleGame.uproject");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject original = parse(file.readAll());
        const ProjectDescriptor descriptor = read(original);
        QCOMPARE(descriptor.Modules.size(), 2);
        // The second module of the sample project is its editor module.
        QCOMPARE(descriptor.Modules[1].Type, int(EModuleHostType::Editor));
        QCOMPARE(descriptor.Description, QStringLiteral("Kestrum のお試し用プロジェクト"));
        // Every key of the sample file must survive a read and a write, which firstLoss checks
        // path by path.
        QCOMPARE(firstLoss(original, write(descriptor)), QString());
    }
};

KESTRUM_GUILESS_TEST_MAIN(tst_ProjectDescriptor)
#include "tst_projectdescriptor.moc"
