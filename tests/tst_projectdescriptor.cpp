#include "core/ProjectDescriptor.h"
#include "core/UnrealNames.h"
#include "testmain.h"
#include "testutil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

QJsonObject parse(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << "fixture is not JSON:" << error.errorString();
    return document.object();
}

ProjectDescriptor read(const QJsonObject& root)
{
    ProjectDescriptor descriptor;
    readProjectDescriptor(descriptor, root);
    return descriptor;
}

QJsonObject write(const ProjectDescriptor& descriptor)
{
    QJsonObject root;
    writeProjectDescriptor(descriptor, root);
    return root;
}

// Every key and value of `original` is still in `written` (arrays element by element); `written`
// may hold more (the modelled keys the file left out). Returns the first path that differs.
QString firstLoss(const QJsonValue& original, const QJsonValue& written, const QString& where = QStringLiteral("$"))
{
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
        if (!written.isArray() || a.size() != b.size())
            return where;
        for (int i = 0; i < a.size(); ++i) {
            const QString loss = firstLoss(a.at(i), b.at(i), QStringLiteral("%1[%2]").arg(where).arg(i));
            if (!loss.isEmpty())
                return loss;
        }
        return {};
    }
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
        QCOMPARE(descriptor.Modules[0].Type, int(EModuleHostType::Runtime));
        QCOMPARE(descriptor.Modules[0].LoadingPhase, int(ELoadingPhase::Default));
        QVERIFY(descriptor.Modules[0].AdditionalDependencies.isEmpty());
        QVERIFY(descriptor.Plugins.isEmpty());

        const QJsonObject root = write(descriptor);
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
        QVERIFY(text.indexOf("\"Category\"") < text.indexOf("\"Description\""));
        QVERIFY(text.indexOf("\"AdditionalDependencies\": [\n") < text.indexOf("\"LoadingPhase\""));
    }

    void valuesOfTheWrongJsonType()
    {
        const ProjectDescriptor descriptor = read(parse(
            R"({"FileVersion": "3", "Category": 7,
                "Modules": [42, {"Name": "M", "Type": "runtime", "AdditionalDependencies": ["A", 5]}],
                "Plugins": [{"Name": "P", "Enabled": "true", "SupportedTargetPlatforms": "Win64"}]})"));
        QCOMPARE(descriptor.FileVersion, 0);
        QCOMPARE(descriptor.Category, QString());
        QCOMPARE(descriptor.Modules.size(), 2);
        QCOMPARE(descriptor.Modules[0].Name, QString());
        QCOMPARE(descriptor.Modules[0].Type, -1);
        QCOMPARE(descriptor.Modules[0].LoadingPhase, -1);
        QCOMPARE(descriptor.Modules[1].Type, -1);
        QCOMPARE(descriptor.Modules[1].AdditionalDependencies, QStringList({"A", ""}));
        QCOMPARE(descriptor.Plugins.size(), 1);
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
        QCOMPARE(descriptor.Modules[0].Type, -1);
        QCOMPARE(descriptor.Modules[0].LoadingPhase, -1);
        // The user picks a real host type for C; only that one changes.
        descriptor.Modules[2].Type = EModuleHostType::Developer;

        const QJsonArray modules = write(descriptor).value("Modules").toArray();
        QCOMPARE(modules.at(0).toObject().value("Type"), QJsonValue("RuntimeFutureKind"));
        QCOMPARE(modules.at(0).toObject().value("LoadingPhase"), QJsonValue("PostSomethingNew"));
        QCOMPARE(modules.at(1).toObject().value("Type"), QJsonValue(3));
        QVERIFY(!modules.at(1).toObject().contains("LoadingPhase")); // no name to give it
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

        const QJsonArray modules = write(descriptor).value("Modules").toArray();
        QCOMPARE(modules.size(), 3);
        QCOMPARE(modules.at(0).toObject().value("Type"), QJsonValue("Runtime"));
        QCOMPARE(modules.at(1).toObject().value("Type"), QJsonValue("Editor"));
        QCOMPARE(modules.at(1).toObject().value("LoadingPhase"), QJsonValue("None"));
        const QJsonObject added = modules.at(2).toObject();
        QCOMPARE(added.value("Name"), QJsonValue("Inventory"));
        QCOMPARE(added.value("LoadingPhase"), QJsonValue("PreDefault"));
        QCOMPARE(added.value("AdditionalDependencies"), QJsonValue(QJsonArray()));
    }

    void realisticProjectKeepsEveryKeyAfterAnEdit()
    {
        const QJsonObject original = parse(realisticProject);
        ProjectDescriptor descriptor = read(original);
        QCOMPARE(descriptor.Modules.size(), 2);
        QCOMPARE(descriptor.Plugins.size(), 5);

        descriptor.Modules[1].LoadingPhase = ELoadingPhase::Default;
        QJsonObject expected = original;
        QJsonArray expectedModules = expected.value("Modules").toArray();
        QJsonObject editor = expectedModules.at(1).toObject();
        editor.insert("LoadingPhase", "Default");
        expectedModules.replace(1, editor);
        expected.insert("Modules", expectedModules);

        const QJsonObject written = write(descriptor);
        QCOMPARE(firstLoss(expected, written), QString());
        // Only the keys the model always writes were added.
        QCOMPARE(written.value("Plugins").toArray().at(2).toObject().keys(),
                 QStringList({"Enabled", "MarketplaceURL", "Name", "SupportedTargetPlatforms"}));
    }

    void unknownKeysStayWithTheirEntry()
    {
        // Removing a plugin must not hand its neighbour's keys to another plugin.
        ProjectDescriptor descriptor = read(parse(realisticProject));
        descriptor.Plugins.removeAt(0);
        const QJsonArray plugins = write(descriptor).value("Plugins").toArray();
        QCOMPARE(plugins.size(), 4);
        QCOMPARE(plugins.at(0).toObject().value("Name"), QJsonValue("OnlineSubsystemSteam"));
        QCOMPARE(plugins.at(0).toObject().value("PlatformAllowList"), QJsonValue(QJsonArray({"Win64"})));
        QVERIFY(!plugins.at(0).toObject().contains("TargetAllowList"));
        QCOMPARE(plugins.at(2).toObject().value("Version"), QJsonValue(4));
    }

    void sampleGameRoundTrips()
    {
        QFile file(sampleGameSource() + "/SampleGame.uproject");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject original = parse(file.readAll());
        const ProjectDescriptor descriptor = read(original);
        QCOMPARE(descriptor.Modules.size(), 2);
        QCOMPARE(descriptor.Modules[1].Type, int(EModuleHostType::Editor));
        QCOMPARE(descriptor.Description, QStringLiteral("Kestrum のお試し用プロジェクト"));
        QCOMPARE(firstLoss(original, write(descriptor)), QString());
    }
};

KESTRUM_GUILESS_TEST_MAIN(tst_ProjectDescriptor)
#include "tst_projectdescriptor.moc"
