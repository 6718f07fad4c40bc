/*
 * Checks class files made from templates, module creation and target files against a small project
 * built on disk. initTestCase installs an error sink and a prompt handler that last the whole run,
 * copies the shipped templates into App::templateDirectory(), writes a project and opens it. init
 * then resets the collected errors, prompts, settings flag and output encoding before each test.
 * Most refusal tests take a snapshot of a folder, make the call that must fail, count exactly one
 * error and compare the snapshot again. Tests that remove or rewrite a shared template or the
 * descriptor write back the kept bytes at their end, because later tests use the same files.
 */
#include "core/App.h"
#include "core/AppSettings.h"
#include "core/ClassTemplate.h"
#include "core/FileIO.h"
#include "core/ProjectDescriptor.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "core/UProjectFileUtility_p.h"
#include "core/UnrealNames.h"
#include "core/UserPrompt.h"
#include "testmain.h"
#include "testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>
#include <QtTest>
#include <memory>

namespace {

// The three-byte UTF-8 byte order mark: used both to build expected bytes for the Utf8Bom encoding
// and to check that generated files start with it.
const QByteArray kBom("\xEF\xBB\xBF");

// Reads a generated file, drops a leading mark if there is one and decodes the rest as UTF-8, so
// text comparisons give the same result whether or not the output encoding wrote the mark.
QString text(const QString& path)
{
    QByteArray bytes = fileBytes(path);
    if (bytes.startsWith(kBom))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

} // namespace

class TestTemplateFiles : public QObject
{
    Q_OBJECT

    QString project;   // the project folder
    // Taken from UProjectFileUtility after opening, so paths match the ones the utility builds.
    QString source;    // its Source folder
    // Its header echoes each placeholder between bars, so one comparison checks what every
    // placeholder turned into.
    QString probeDir;  // a class template that shows every placeholder
    // Built from name, source path, header path and class prefix "A".
    ClassTemplate probe;
    // Only Error-level messages are kept; tests compare its size to count refusals.
    QStringList errors;
    // Filled by the prompt handler; emptyModuleNameRefused checks it stays empty.
    QList<PromptRequest> prompts;

    // Removes the whole MyGame module folder, including the Build.cs written by initTestCase, so
    // no class file from an earlier row blocks creation; tests that need the module folder write
    // the Build.cs back.
    void clearModuleFolders()
    {
        QDir(source + "/MyGame").removeRecursively();
    }

private slots:
    // Both handlers capture this and stay installed for every test, so collected errors and
    // prompts must be cleared per test in init.
    void initTestCase()
    {
        // Info and warnings are ignored, so progress or outcome messages do not change error
        // counts.
        setStatusSink([this](EStatusLevel level, const QString& message, int) {
            if (level == EStatusLevel::Error)
                errors << message;
        });
        // Answering Ok at once keeps any question from waiting for a user.
        setPromptHandler([this](QWidget*, const PromptRequest& request) {
            prompts << request;
            return QMessageBox::Ok;
        });
        // Working on a copy lets tests delete or empty template files without touching the source
        // tree.
        QVERIFY(copyTree(QStringLiteral(KESTRUM_SOURCE_DIR "/.template"), App::templateDirectory()));

        const QString uproject = QDir::currentPath() + "/Game/MyGame.uproject";
        QVERIFY(writeTree(QDir::currentPath() + "/Game",
                          {{"MyGame.uproject",
                            R"({"FileVersion": 3, "Modules": [{"Name": "MyGame", "Type": "Runtime", "LoadingPhase": "Default"}]})"},
                           {"Source/MyGame/MyGame.Build.cs", "// rules\n"},
                           {"Source/Tools/Deep/Tools.Build.cs", "// rules\n"}}));
        UProjectFileUtility::openProject(uproject);
        project = UProjectFileUtility::projectDirectory();
        source = UProjectFileUtility::sourceDirectory();

        probeDir = QDir::currentPath() + "/probe";
        // The header line is "H include|class|api|file class|file name"; the source line echoes
        // the include and class only.
        QVERIFY(writeTree(probeDir, {{"AProbe.h", "H $(IncludeFile)|$(ClassName)|$(ApiName)|$(FileClassName)|$(FileName)\n"},
                                     {"AProbe.cpp", "C $(IncludeFile)|$(ClassName)\n"}}));
        probe = ClassTemplate{"Probe", probeDir + "/AProbe.cpp", probeDir + "/AProbe.h", "A"};
    }

    // Runs before each test: clears what the last test collected and drops SourceInPublic, which
    // classLayout rows may set.
    void init()
    {
        errors.clear();
        prompts.clear();
        appSettings.flag = 0;
        appSettings.outputEncoding = EEncodingType::Utf8Bom;
    }

    // Each row gives the relative folder, the prefix, flat and source-in-public switches, the
    // expected header and source paths under Source, and the expected include path.
    void classLayout_data()
    {
        QTest::addColumn<QString>("relativeDir");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<bool>("sourceInPublic");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("cpp");
        QTest::addColumn<QString>("include");

        QTest::newRow("public and private") << "Characters/" << false << false << false
                                            << "MyGame/Public/Characters/Hero.h" << "MyGame/Private/Characters/Hero.cpp"
                                            << "Characters/Hero";
        QTest::newRow("source in public") << "Characters/" << false << false << true
                                          << "MyGame/Public/Characters/Hero.h" << "MyGame/Public/Characters/Hero.cpp"
                                          << "Characters/Hero";
        QTest::newRow("prefix in file name") << "Characters/" << true << false << false
                                             << "MyGame/Public/Characters/AHero.h" << "MyGame/Private/Characters/AHero.cpp"
                                             << "Characters/AHero";
        // Flat puts both files straight into the module folder, yet the include still carries the
        // relative folder.
        QTest::newRow("flat keeps the include folder") << "Characters/" << false << true << false
                                                       << "MyGame/Hero.h" << "MyGame/Hero.cpp" << "Characters/Hero";
        QTest::newRow("no folder row") << "" << false << false << false
                                       << "MyGame/Public/Hero.h" << "MyGame/Private/Hero.cpp" << "Hero";
        // A folder without a final slash is still joined with one: "UI/Widgets" plus "Hero" gives
        // "UI/Widgets/Hero".
        QTest::newRow("two levels, no final slash") << "UI/Widgets" << false << false << false
                                                    << "MyGame/Public/UI/Widgets/Hero.h"
                                                    << "MyGame/Private/UI/Widgets/Hero.cpp" << "UI/Widgets/Hero";
    }

    // The class name is always the prefix plus the name, AHero, and the API name is the module in
    // capitals, MYGAME.
    void classLayout()
    {
        QFETCH(QString, relativeDir);
        QFETCH(bool, prefix);
        QFETCH(bool, flat);
        QFETCH(bool, sourceInPublic);
        QFETCH(QString, header);
        QFETCH(QString, cpp);
        QFETCH(QString, include);
        clearModuleFolders();
        if (sourceInPublic)
            appSettings.flag |= ESettingsFlag::SourceInPublic;

        QVERIFY(UProjectFileUtility::createClassFiles("MyGame", &probe, relativeDir, "Hero", prefix, flat));
        QVERIFY(errors.isEmpty());
        // The file class is the header's base name: for the prefix row
        // "MyGame/Public/Characters/AHero.h" gives AHero, so the expected line is "H
        // Characters/AHero|AHero|MYGAME|AHero|Hero".
        const QString fileBase = QFileInfo(header).completeBaseName();
        QCOMPARE(text(source + "/" + header),
                 QString("H %1|AHero|MYGAME|%2|Hero\n").arg(include, fileBase));
        QCOMPARE(text(source + "/" + cpp), QString("C %1|AHero\n").arg(include));
    }

    // Expected bytes are the one template line with the class name filled in, encoded as each
    // setting should write it; Shift-JIS bytes come from QTextCodec.
    void classFilesUseTheOutputEncoding_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("expected");

        const QString line = QStringLiteral("// 体力 AHero");
        QTest::newRow("utf-8 bom") << int(EEncodingType::Utf8Bom) << kBom + (line + "\n").toUtf8();
        QTest::newRow("utf-8") << int(EEncodingType::Utf8) << (line + "\n").toUtf8();
        QTest::newRow("shift jis")
            << int(EEncodingType::ShiftJis) << QTextCodec::codecForName("Shift-JIS")->fromUnicode(line + "\n");
    }

    // The template is header-only and the request flat, so the single output is MyGame/Hero.h.
    void classFilesUseTheOutputEncoding()
    {
        QFETCH(int, encoding);
        QFETCH(QByteArray, expected);
        clearModuleFolders();
        // Set before writing the template, since writeAllLines encodes the template with the same
        // value.
        appSettings.outputEncoding = encoding;
        // The template is read in the same encoding it is written in.
        const QString folder = QDir::currentPath() + "/encoded";
        QDir(folder).removeRecursively();
        const QString header = folder + "/AJp.h";
        QVERIFY(writeAllLines(header, {QStringLiteral("// 体力 $(ClassName)")}, encoding));
        const ClassTemplate jp{"Jp", QString(), header, "A"};

        QVERIFY(UProjectFileUtility::createClassFiles("MyGame", &jp, "", "Hero", false, true));
        QCOMPARE(fileBytes(source + "/MyGame/Hero.h"), expected);
        QVERIFY(!QFileInfo::exists(source + "/MyGame/Hero.cpp")); // the template has no source part
    }

    // Each row breaks one rule: a path that leaves its folder, a name that is not a plain
    // identifier, or an empty name.
    void refusedClassRequestsChangeNothing_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("relativeDir");
        QTest::addColumn<QString>("fileName");

        QTest::newRow("file name climbs out") << "MyGame" << "" << "../../Evil";
        QTest::newRow("file name with a slash") << "MyGame" << "" << "Sub/Hero";
        QTest::newRow("file name with a blank") << "MyGame" << "" << "Hero Name";
        QTest::newRow("file name starting with a digit") << "MyGame" << "" << "1Hero";
        QTest::newRow("file name with code") << "MyGame" << "" << "Hero{};int";
        QTest::newRow("empty file name") << "MyGame" << "" << "";
        QTest::newRow("module climbs out") << "../MyGame" << "" << "Hero";
        QTest::newRow("module with a dash") << "My-Game" << "" << "Hero";
        QTest::newRow("folder climbs out") << "MyGame" << "../../../" << "Hero";
        QTest::newRow("folder climbs out midway") << "MyGame" << "UI/../../../x/" << "Hero";
        QTest::newRow("absolute folder") << "MyGame" << "/tmp/" << "Hero";
    }

    // The snapshot covers the whole working folder, not just Source, because a climbing path could
    // write outside it.
    void refusedClassRequestsChangeNothing()
    {
        QFETCH(QString, module);
        QFETCH(QString, relativeDir);
        QFETCH(QString, fileName);
        clearModuleFolders();
        const auto before = snapshot(QDir::currentPath());
        QVERIFY(!UProjectFileUtility::createClassFiles(module, &probe, relativeDir, fileName, false, false));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(snapshot(QDir::currentPath()), before);
    }

    // If either target file already exists, neither is written.
    void existingClassFilesAreKept_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::newRow("header") << "MyGame/Public/Hero.h";
        QTest::newRow("source") << "MyGame/Private/Hero.cpp";
        // A file differing only in case also blocks creation, so the check ignores case.
        QTest::newRow("header in other case") << "MyGame/Public/hero.H";
    }

    void existingClassFilesAreKept()
    {
        QFETCH(QString, existing);
        clearModuleFolders();
        QVERIFY(writeTree(source, {{existing, "// mine\n"}}));
        const auto before = snapshot(source);
        QVERIFY(!UProjectFileUtility::createClassFiles("MyGame", &probe, "", "Hero", false, false));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(snapshot(source), before);
    }

    // Each of the five calls must fail and report one error: a source template that does not
    // exist, no template, a template with both paths empty, a name and an index looked up in an
    // empty catalogue.
    void missingTemplatesCreateNothing()
    {
        clearModuleFolders();
        const auto before = snapshot(source);
        const ClassTemplate gone{"Gone", probeDir + "/AGone.cpp", probeDir + "/AProbe.h", "A"};
        QVERIFY(!UProjectFileUtility::createClassFiles("MyGame", &gone, "", "Hero", false, false));
        QVERIFY(!UProjectFileUtility::createClassFiles("MyGame", nullptr, "", "Hero", false, false));
        const ClassTemplate hollow{"Hollow", QString(), QString(), "A"};
        QVERIFY(!UProjectFileUtility::createClassFiles("MyGame", &hollow, "", "Hero", false, false));
        // The catalogue is loaded by the start-up, which this test does not run: it is empty.
        QVERIFY(!UProjectFileUtility::createClassByTemplateName("MyGame", "GameModeBase", "", "Hero", false, true));
        QVERIFY(!UProjectFileUtility::createClassByTemplateIndex("MyGame", 0, "", "Hero", false, false));
        QCOMPARE(errors.size(), 5);
        QCOMPARE(snapshot(source), before);
    }

    // A write that fails midway leaves no half class: the written file and the folders made for
    // it are taken back, and the error says what failed and that it was undone.
    void classCreationIsAllOrNothing_data()
    {
        // Fault keys: "big source" or "big header" makes that template 64 KiB, above the 32 KiB
        // limit set below; "file as Private" puts a file where the Private folder must go.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("flat");
        QTest::newRow("full disk at the source") << "big source" << false;
        QTest::newRow("full disk at the source, flat") << "big source" << true;
        QTest::newRow("full disk at the header") << "big header" << false;
        QTest::newRow("file where the source folder goes") << "file as Private" << false;
    }

    void classCreationIsAllOrNothing()
    {
        QFETCH(QString, fault);
        QFETCH(bool, flat);
        clearModuleFolders();
        // The module folder exists before the snapshot, so everything made during the failed
        // creation, such as Public or UI, must be taken away again.
        QVERIFY(writeTree(source, {{"MyGame/MyGame.Build.cs", "// rules\n"}}));
        if (fault == "file as Private")
            QVERIFY(writeTree(source, {{"MyGame/Private", "not a folder\n"}}));
        // 64 * 1024 spaces, twice the limit, so the write of that file cannot finish.
        const QString big = QString(64 * 1024, QLatin1Char(' '));
        const QString folder = QDir::currentPath() + "/bigTemplates";
        QVERIFY(writeTree(folder, {{"ABig.h", (fault == "big header" ? big : QString("// header")).toUtf8() + "\n"},
                                   {"ABig.cpp", (fault == "big source" ? big : QString("// source")).toUtf8() + "\n"}}));
        const ClassTemplate bigClass{"Big", folder + "/ABig.cpp", folder + "/ABig.h", "A"};
        const auto before = snapshot(source);
        bool created = true;
        {
            // The limit lives only inside this block, so it is lifted before the snapshot and
            // checks read files.
            FileSizeLimit limit(32 * 1024);
            QVERIFY(limit.ok());
            created = UProjectFileUtility::createClassFiles("MyGame", &bigClass, "UI/", "Hero", false, flat);
        }
        QVERIFY(!created);
        QCOMPARE(snapshot(source), before);
        // The Public folder is made only for the header, so its absence shows folders were taken
        // back too.
        QVERIFY(!QFileInfo::exists(source + "/MyGame/Public"));
        QVERIFY(!QFileInfo::exists(source + "/MyGame/Hero.h"));
        QCOMPARE(errors.size(), 1);
        // The test takes this phrase as the part of the message saying the change was undone.
        QVERIFY2(errors.first().contains(QStringLiteral("元に戻しました")), qPrintable(errors.first()));
        // The message must name what failed: the Private path for the blocking file, otherwise the
        // Hero file.
        QVERIFY2(errors.first().contains(fault == "file as Private" ? QStringLiteral("Private") : QStringLiteral("Hero")),
                 qPrintable(errors.first()));
    }

    // Each shipped class template yields a header and a source with every placeholder filled.
    void shippedClassTemplates()
    {
        // Loads the catalogue from the copied template folder; the nine names below must be among
        // them, and the catalogue may hold more.
        clearModuleFolders();
        QList<ClassTemplate> catalogue;
        loadClassTemplates(&catalogue);
        QStringList names;
        for (const ClassTemplate& t : catalogue)
            names << t.name;
        for (const char* expected : {"Actor", "ActorComponent", "BlueprintFunctionLibrary", "Character", "GameModeBase",
                                     "Object", "Pawn", "SceneComponent", "UserWidget"})
            QVERIFY2(names.contains(expected), expected);

        for (const ClassTemplate& t : catalogue) {
            QVERIFY(!t.headerFile.isEmpty() && !t.sourceFile.isEmpty());
            // For the Actor template the file is MyActor, and the header must declare "class
            // MYGAME_API <prefix>MyActor : public <prefix>Actor".
            const QString file = "My" + t.name;
            QVERIFY(UProjectFileUtility::createClassFiles("MyGame", &t, "Sub/", file, false, false));
            const QString header = text(source + "/MyGame/Public/Sub/" + file + ".h");
            const QString cpp = text(source + "/MyGame/Private/Sub/" + file + ".cpp");
            QVERIFY2(!header.contains("$(") && !cpp.contains("$("), qPrintable(file));
            QVERIFY(header.contains(QString("class MYGAME_API %1%2 : public %1%3").arg(t.prefix, file, t.name)));
            QVERIFY(header.contains(QString("#include \"%1.generated.h\"").arg(file)));
            // The source must begin by including its header through the relative folder,
            // "Sub/MyActor.h".
            QVERIFY(cpp.startsWith(QString("#include \"Sub/%1.h\"").arg(file)));
        }
    }

    // The primary row expects the primary macro with the default implementation class; the other
    // row expects a module class named F plus the module name.
    void createModule_data()
    {
        QTest::addColumn<bool>("primary");
        QTest::addColumn<QString>("implementLine");
        QTest::newRow("other") << false << "IMPLEMENT_GAME_MODULE( FInventory, Inventory );";
        QTest::newRow("primary") << true
                                 << "IMPLEMENT_PRIMARY_GAME_MODULE( FDefaultGameModuleImpl, Inventory, \"Inventory\" );";
    }

    // Runs once per row, so it first removes the folder and descriptor entry the previous row made
    // and saves, leaving no Inventory module behind.
    void createModule()
    {
        QFETCH(bool, primary);
        QFETCH(QString, implementLine);
        QDir(source + "/Inventory").removeRecursively();
        ProjectDescriptor* descriptor = UProjectFileUtility::projectDescriptor();
        descriptor->Modules.erase(std::remove_if(descriptor->Modules.begin(), descriptor->Modules.end(),
                                                 [](const ModuleDescriptor& m) { return m.Name == "Inventory"; }),
                                  descriptor->Modules.end());
        QVERIFY(UProjectFileUtility::saveProject());
        // A successful creation must reopen the project once, seen through this signal.
        QSignalSpy reopened(appInstance, &App::signal_applyProject);

        QVERIFY(UProjectFileUtility::createModule("Inventory", EModuleHostType::Editor, ELoadingPhase::PostEngineInit, primary));
        QVERIFY(errors.isEmpty());
        QCOMPARE(reopened.count(), 1);

        const QString dir = source + "/Inventory";
        QVERIFY(QFileInfo(dir + "/Public").isDir());
        QVERIFY(QFileInfo(dir + "/Private").isDir());
        // All three generated files carry the mark because init sets the Utf8Bom output encoding.
        for (const char* name : {"/Inventory.Build.cs", "/Inventory.cpp", "/Inventory.h"})
            QVERIFY2(fileBytes(dir + name).startsWith(kBom), name);
        const QString rules = text(dir + "/Inventory.Build.cs");
        QVERIFY(rules.contains("public class Inventory : ModuleRules"));
        // The default dependency list is written one name per line, indented by three tabs.
        QVERIFY(rules.contains("\t\t\t\"Core\",\n\t\t\t\"CoreUObject\",\n\t\t\t\"Engine\",\n\t\t\t\"InputCore\"\n"));
        QVERIFY(text(dir + "/Inventory.cpp").contains(implementLine));
        QVERIFY(!text(dir + "/Inventory.h").contains("$("));

        // The reopened project lists the module, and so does the file on disk.
        const ModuleDescriptor& added = UProjectFileUtility::projectDescriptor()->Modules.last();
        // The new module is appended, so it is the last entry of the reopened descriptor.
        QCOMPARE(added.Name, QString("Inventory"));
        QCOMPARE(added.Type, int(EModuleHostType::Editor));
        QCOMPARE(added.LoadingPhase, int(ELoadingPhase::PostEngineInit));
        // Reads the .uproject from disk as JSON, so the entry must have been saved, not only added
        // in memory.
        const QJsonArray modules =
            QJsonDocument::fromJson(fileBytes(UProjectFileUtility::uprojectPath())).object().value("Modules").toArray();
        QCOMPARE(modules.last().toObject().value("Name").toString(), QString("Inventory"));
    }

    // Core refuses without a question of its own: the dialog asks.
    void emptyModuleNameRefused()
    {
        // 0 and 6 are passed as host type and loading phase; the empty name must leave the project
        // folder unchanged.
        const auto before = snapshot(project);
        QVERIFY(!UProjectFileUtility::createModule("", 0, 6, false));
        QVERIFY(prompts.isEmpty());
        QCOMPARE(snapshot(project), before);
    }

    // Duplicates are found case-insensitively, both in the descriptor and among folders under
    // Source.
    void refusedModulesChangeNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("existingFolder");
        QTest::newRow("descriptor entry") << "MyGame" << "";
        QTest::newRow("descriptor entry in other case") << "mygame" << "";
        QTest::newRow("folder in other case") << "Weapons" << "weapons/";
        QTest::newRow("climbs out") << "../Escape" << "";
        QTest::newRow("not an identifier") << "Bad Name" << "";
        QTest::newRow("code in the name") << "X\"});Evil(" << "";
    }

    void refusedModulesChangeNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, existingFolder);
        clearModuleFolders();
        if (!existingFolder.isEmpty())
            QVERIFY(writeTree(source, {{existingFolder, {}}}));
        // The module count is checked as well, since the in-memory descriptor could change without
        // the snapshot seeing it.
        const int modules = UProjectFileUtility::projectDescriptor()->Modules.size();
        const auto before = snapshot(project);
        QVERIFY(!UProjectFileUtility::createModule(name, 0, 6, false));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(snapshot(project), before);
        QCOMPARE(UProjectFileUtility::projectDescriptor()->Modules.size(), modules);
    }

    void moduleWithAMissingTemplateCreatesNothing()
    {
        // Deletes one module template file and keeps its bytes, so it can be written back at the
        // end for later tests.
        const QString rule = App::templateDirectory() + "/Module/@.h";
        const QByteArray kept = fileBytes(rule);
        QVERIFY(QFile::remove(rule));
        const auto before = snapshot(project);
        QVERIFY(!UProjectFileUtility::createModule("Loot", 0, 6, false));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(snapshot(project), before);
        QVERIFY(writeTree(App::templateDirectory() + "/Module", {{"@.h", kept}}));
    }

    // A descriptor that cannot be read, or that fails to be written after the module's files
    // were, leaves no module files behind.
    void moduleWithABadDescriptorCreatesNothing_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("unparseable descriptor") << false;
        QTest::newRow("descriptor cannot be written") << true;
    }
    // In the full-disk row the descriptor is padded past the 32 KiB limit and reopened, so saving
    // it fails while the smaller module files could be written; in the other row the file on disk
    // is broken and not reopened.
    void moduleWithABadDescriptorCreatesNothing()
    {
        QFETCH(bool, fullDisk);
        clearModuleFolders();
        const QString uproject = UProjectFileUtility::uprojectPath();
        const QString folder = QFileInfo(uproject).absolutePath();
        const QByteArray kept = fileBytes(uproject);
        if (fullDisk) {
            // Larger than the file-size limit below; the module's files are not.
            QByteArray padded = kept;
            padded.replace("\"FileVersion\"", "\"Description\": \"" + QByteArray(64 * 1024, 'x') + "\", \"FileVersion\"");
            QVERIFY(writeTree(folder, {{QFileInfo(uproject).fileName(), padded}}));
            UProjectFileUtility::openProject(uproject);
        } else {
            QVERIFY(writeTree(folder, {{QFileInfo(uproject).fileName(), "{ broken"}}));
        }
        const auto before = snapshot(project);
        // Cleared here so only the error from createModule is counted.
        errors.clear();
        {
            // Only the full-disk row gets a limit, and it ends with the block before the checks.
            std::unique_ptr<FileSizeLimit> limit;
            if (fullDisk)
                limit.reset(new FileSizeLimit(32 * 1024));
            QVERIFY(!UProjectFileUtility::createModule("Loot", 0, 6, false));
        }
        QCOMPARE(errors.size(), 1);
        QCOMPARE(snapshot(project), before);
        // Writes the original descriptor back and reopens it, so later tests see the normal
        // project.
        QVERIFY(writeTree(folder, {{QFileInfo(uproject).fileName(), kept}}));
        UProjectFileUtility::openProject(uproject);
        errors.clear();
    }

    // Modules are written quoted and joined by commas without spaces; an empty list leaves "{  }".
    void writeTargetFile()
    {
        QVERIFY(UProjectFileUtility::writeTargetFile("Game", ETargetType::Server, {"Game", "Tools"}));
        const QByteArray bytes = fileBytes(source + "/Game.Target.cs");
        QVERIFY(bytes.startsWith(kBom));
        const QString target = text(source + "/Game.Target.cs");
        QVERIFY(target.contains("public class GameTarget : TargetRules"));
        QVERIFY(target.contains("Type = TargetType.Server;"));
        QVERIFY(target.contains("{ \"Game\",\"Tools\" }"));
        QVERIFY(!target.contains("$("));

        // Rewriting is how the target view saves: the file is replaced.
        QVERIFY(UProjectFileUtility::writeTargetFile("Game", ETargetType::Game, {}));
        QVERIFY(text(source + "/Game.Target.cs").contains("Type = TargetType.Game;"));
        QVERIFY(text(source + "/Game.Target.cs").contains("new string[] {  }"));
    }

    // Type -1 keeps the Type line of the existing file; a new file has no type to keep, and 5 is
    // past the five target types of modulesOfATargetType, so that request is refused and writes
    // nothing.
    void unknownTargetTypeKeepsTheFilesType()
    {
        QVERIFY(writeTree(source, {{"Odd.Target.cs", "\tType = TargetType.Special;\n"}}));
        QVERIFY(UProjectFileUtility::writeTargetFile("Odd", -1, {"MyGame"}));
        QVERIFY(text(source + "/Odd.Target.cs").contains("Type = TargetType.Special;"));
        QVERIFY(text(source + "/Odd.Target.cs").contains("\"MyGame\""));

        QVERIFY(!UProjectFileUtility::writeTargetFile("Fresh", 5, {"MyGame"}));
        QVERIFY(!QFileInfo::exists(source + "/Fresh.Target.cs"));
        QCOMPARE(errors.size(), 1);
    }

    void targetIsNeverEmptiedByAMissingTemplate_data()
    {
        QTest::addColumn<bool>("removeTemplate");
        QTest::newRow("missing template") << true;
        QTest::newRow("empty template") << false;
    }

    // Both a missing and an empty template must leave the user's target file byte for byte as it
    // was.
    void targetIsNeverEmptiedByAMissingTemplate()
    {
        QFETCH(bool, removeTemplate);
        const QString templ = App::templateDirectory() + "/Module/@.Target.cs";
        const QByteArray kept = fileBytes(templ);
        if (removeTemplate)
            QVERIFY(QFile::remove(templ));
        else
            QVERIFY(writeTree(App::templateDirectory() + "/Module", {{"@.Target.cs", {}}}));
        QVERIFY(writeTree(source, {{"Keep.Target.cs", "// the user's target\n"}}));

        QVERIFY(!UProjectFileUtility::writeTargetFile("Keep", ETargetType::Game, {"MyGame"}));
        QCOMPARE(fileBytes(source + "/Keep.Target.cs"), QByteArray("// the user's target\n"));
        QCOMPARE(errors.size(), 1);
        QVERIFY(writeTree(App::templateDirectory() + "/Module", {{"@.Target.cs", kept}}));
    }

    // The target name and every module name are checked, since a quote in a module would end up
    // inside the generated file.
    void refusedTargetNames_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("modules");
        QTest::newRow("target climbs out") << "../../Evil" << QStringList{"MyGame"};
        QTest::newRow("target with a blank") << "My Target" << QStringList{"MyGame"};
        QTest::newRow("module with a quote") << "Good" << QStringList{"MyGame\", Evil(\""};
    }

    void refusedTargetNames()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, modules);
        const auto before = snapshot(QDir::currentPath());
        QVERIFY(!UProjectFileUtility::writeTargetFile(target, ETargetType::Game, modules));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(snapshot(QDir::currentPath()), before);
    }

    void createTargetWithAllModules()
    {
        clearModuleFolders();
        // Written back because clearModuleFolders removed it, so MyGame is found on disk.
        QVERIFY(writeTree(source, {{"MyGame/MyGame.Build.cs", "// rules\n"}}));
        // The server target lists the runtime module of the descriptor, not Tools, which the
        // descriptor does not list; the editor target lists every module.
        QVERIFY(UProjectFileUtility::createTargetWithAllModules("MyGameServer", ETargetType::Server));
        const QString target = text(source + "/MyGameServer.Target.cs");
        QVERIFY(target.contains("Type = TargetType.Server;"));
        QVERIFY(target.contains("{ \"MyGame\" }"));
        QVERIFY(UProjectFileUtility::createTargetWithAllModules("MyGameEditor", ETargetType::Editor));
        const QString editor = text(source + "/MyGameEditor.Target.cs");
        for (const char* module : {"Tools", "MyGame"})
            QVERIFY2(editor.contains(QString("\"%1\"").arg(module)), module);
        QVERIFY(QFile::remove(source + "/MyGameEditor.Target.cs"));

        // A second target of the same name (in any case) would replace the user's file.
        QVERIFY(writeTree(source, {{"MyGameServer.Target.cs", "// edited\n"}}));
        // A name differing only in case clashes too; both refusals report an error, two in all.
        QVERIFY(!UProjectFileUtility::createTargetWithAllModules("mygameserver", ETargetType::Game));
        QVERIFY(!UProjectFileUtility::createTargetWithAllModules("MyGameServer", ETargetType::Game));
        QCOMPARE(fileBytes(source + "/MyGameServer.Target.cs"), QByteArray("// edited\n"));
        QCOMPARE(errors.size(), 2);
    }

    // Which host types a target type loads, as the build decides it.
    void modulesOfATargetType_data()
    {
        // Letters in order Game, Editor, Client, Server, Program; "-" means not loaded.
        // ServerOnly, "GE-S-", loads in Game, Editor and Server.
        QTest::addColumn<int>("hostType");
        QTest::addColumn<QString>("loadsIn"); // one letter per target type: Game Editor Client Server Program
        QTest::newRow("Runtime") << int(EModuleHostType::Runtime) << "GECS-";
        QTest::newRow("RuntimeAndProgram") << int(EModuleHostType::RuntimeAndProgram) << "GECSP";
        QTest::newRow("CookedOnly") << int(EModuleHostType::CookedOnly) << "G-CS-";
        QTest::newRow("UncookedOnly") << int(EModuleHostType::UncookedOnly) << "-E--P";
        QTest::newRow("DeveloperTool") << int(EModuleHostType::DeveloperTool) << "-E--P";
        QTest::newRow("Editor") << int(EModuleHostType::Editor) << "-E---";
        QTest::newRow("EditorAndProgram") << int(EModuleHostType::EditorAndProgram) << "-E--P";
        QTest::newRow("Program") << int(EModuleHostType::Program) << "----P";
        QTest::newRow("ServerOnly") << int(EModuleHostType::ServerOnly) << "GE-S-";
        QTest::newRow("ClientOnly") << int(EModuleHostType::ClientOnly) << "GEC--";
        // A host type of -1 loads only in the Editor target.
        QTest::newRow("unknown") << -1 << "-E---";
    }

    void modulesOfATargetType()
    {
        QFETCH(int, hostType);
        QFETCH(QString, loadsIn);
        // Target index 0 to 4 picks the letter at that position in the row.
        for (int target = 0; target < 5; ++target)
            QCOMPARE(moduleLoadsInTarget(hostType, target), loadsIn.at(target) != QLatin1Char('-'));
    }

    void listHelpers()
    {
        // The last suffix is dropped, "Game.Build.cs" giving "Game.Build", and a name without a
        // dot maps to an empty string.
        QCOMPARE(mapToBaseNames({"/a/Game.Build.cs", "Tools.Build.cs", "/x/y/Plain"}), (QStringList{"Game.Build", "Tools.Build", ""}));
        // An empty string is quoted, while a null QString maps to an empty entry.
        QCOMPARE(mapToQuoted({"Game", "", QString()}), (QStringList{"\"Game\"", "\"\"", ""}));
    }
};

KESTRUM_TEST_MAIN(TestTemplateFiles)

#include "tst_templatefiles.moc"
