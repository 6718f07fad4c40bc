#include "core/App.h"
#include "core/AppSettings.h"
#include "core/ClassTemplate.h"
#include "window/ItemL_SourceDirectory.h"
#include "core/ProjectDescriptor.h"
#include "core/StatusMessages.h"
#include "editors/UIDialog_CreateCpp.h"
#include "editors/UIDialog_CreateModule.h"
#include "editors/UIDialog_CreateTargetRules.h"
#include "window/UIMainToolBar.h"
#include "window/UIMainWindow.h"
#include "window/UIViewL.h"
#include "core/UProjectFileUtility.h"
#include "core/UserPrompt.h"
#include "testmain.h"
#include "runningapp.h"
#include "dialoganswer.h"
#include "testutil.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

// The toolbar runs inside App's run step, in the main window with the project tree, on projects
// made in the sandbox; the shipped templates are copied into the sandbox's working directory.

namespace {

const QString textFileName = QStringLiteral("新しいテキスト ドキュメント");

} // namespace

class tst_ToolBar : public QObject
{
    Q_OBJECT
    QString projects;
    StatusLog statuses;
    QList<PromptRequest> prompts;
    UIMainToolBar* bar = nullptr;

    template <class T>
    T* button(const char* name) const
    {
        return bar->findChild<T*>(QString::fromLatin1(name));
    }

    QStringList visibleTableButtons() const { return visibleToolBarButtons(); }
    bool hasStatus(EStatusLevel level, const QString& part) const { return statuses.has(level, part); }

    // A project with a module Game (sub-folders Public/UI and Private), a target in Source,
    // a plugin with its own module, and a Config folder.
    QString makeGameProject(const QString& name)
    {
        const QString root = projects + "/" + name;
        writeTree(root, {
            {name + ".uproject", "{\n\t\"FileVersion\": 3,\n\t\"Modules\": [\n\t\t{ \"Name\": \"Game\", \"Type\": "
                                 "\"Runtime\", \"LoadingPhase\": \"Default\" }\n\t]\n}\n"},
            {"Source/" + name + ".Target.cs", "// target\n"},
            {"Source/Game/Game.Build.cs", "// rules\n"},
            {"Source/Game/Public/UI/", ""},
            {"Source/Game/Private/", ""},
            {"Plugins/Tool/Tool.uplugin", "{ \"FileVersion\": 3 }\n"},
            {"Plugins/Tool/Source/ToolMod/ToolMod.Build.cs", "// rules\n"},
            {"Config/DefaultEngine.ini", "[URL]\n"},
        });
        return root + "/" + name + ".uproject";
    }

    // Selects the project tree's folder row of the path, as a click would.
    bool selectFolder(const QString& path)
    {
        if (!treeViewInstance)
            return false;
        auto* tree = treeViewInstance->findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        if (!tree)
            return false;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            auto* row = dynamic_cast<ItemL_SourceDirectory*>(*it);
            if (row && QDir::cleanPath(row->path) == QDir::cleanPath(path)) {
                tree->setCurrentItem(row);
                return true;
            }
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        projects = QDir::currentPath() + "/projects";
        setPromptHandler([this](QWidget*, const PromptRequest& request) {
            prompts.append(request);
            return QMessageBox::Ok;
        });
        bar = toolBarInstance;
        QVERIFY2(mainWindowInstance && bar && mainWindowInstance->isAncestorOf(bar), "the main window holds the toolbar");
        QVERIFY2(treeViewInstance && mainWindowInstance->isAncestorOf(treeViewInstance), "the main window holds the tree");
    }
    void init()
    {
        statuses.clear();
        prompts.clear();
    }

    // Before any project: every table button hidden, no solution, no generation.
    void startsEmpty()
    {
        QCOMPARE(visibleTableButtons(), QStringList());
        QCOMPARE(button<QPushButton>("button_Soulution")->text(), QString("Not Solution"));
        QVERIFY(!button<QPushButton>("button_Soulution")->isEnabled());
        auto* generate = button<QToolButton>("buttonGenerateProject");
        QVERIFY(!generate->isEnabled());
        QVERIFY(generate->menu());
        QCOMPARE(generate->menu()->actions().size(), 1);
        QCOMPARE(generate->menu()->actions().at(0)->text(), QString("クリーンしてから再生成する"));
    }

    // Each view's mask shows its buttons and hides the rest.
    void masks_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("project view with targets") << 3 << QStringList{"button_add_target", "button_add_module"};
        QTest::newRow("project view without targets") << 16 << QStringList{"button_newcpp"};
        QTest::newRow("source-file view") << 36 << QStringList{"button_add_cpp", "button_add_text"};
        QTest::newRow("module rules view") << 8 << QStringList{"button_add_depndency"};
        QTest::newRow("plugin and target views") << 0 << QStringList{};
        QTest::newRow("every bit") << 63
                                   << QStringList{"button_add_target", "button_add_module", "button_add_cpp",
                                                  "button_add_depndency", "button_newcpp", "button_add_text"};
    }
    void masks()
    {
        QFETCH(int, mask);
        QFETCH(QStringList, shown);
        UIMainToolBar::setButtonMask(63);
        UIMainToolBar::setButtonMask(mask);
        QCOMPARE(visibleTableButtons(), shown);
    }

    // A project without code: the set-up writes the game and editor targets, the primary module
    // (entered in the descriptor) and the game mode class in the module's own folder.
    void setUpCpp()
    {
        const QString root = projects + "/Blank";
        writeTree(root, {{"Blank.uproject", "{\n\t\"FileVersion\": 3\n}\n"}});
        UProjectFileUtility::openProject(root + "/Blank.uproject");
        QVERIFY(!UProjectFileUtility::hasTargetFiles());
        QVERIFY(button<QToolButton>("buttonGenerateProject")->isEnabled());
        QCOMPARE(button<QPushButton>("button_Soulution")->text(), QString("Solution is not exist"));
        QVERIFY(!button<QPushButton>("button_Soulution")->isEnabled());

        button<QPushButton>("button_newcpp")->click();

        const QString source = root + "/Source";
        const QByteArray game = fileBytes(source + "/Blank.Target.cs");
        const QByteArray editor = fileBytes(source + "/BlankEditor.Target.cs");
        QVERIFY(game.contains("TargetType.Game") && game.contains("\"Blank\""));
        QVERIFY(editor.contains("TargetType.Editor") && editor.contains("\"Blank\""));
        for (const char* file : {"/Blank/Blank.Build.cs", "/Blank/Blank.cpp", "/Blank/Blank.h"})
            QVERIFY2(QFileInfo::exists(source + file), file);
        QVERIFY(fileBytes(source + "/Blank/Blank.cpp").contains("IMPLEMENT_PRIMARY_GAME_MODULE"));
        QVERIFY(fileBytes(source + "/Blank/BlankGameModeBase.h").contains("ABlankGameModeBase"));
        QVERIFY(QFileInfo::exists(source + "/Blank/BlankGameModeBase.cpp"));
        QCOMPARE(UProjectFileUtility::moduleNames(), QStringList{"Blank"});
        QVERIFY(UProjectFileUtility::hasTargetFiles());
        QVERIFY(hasStatus(EStatusLevel::Info, "Complete Setup C++"));
        QVERIFY(!hasStatus(EStatusLevel::Error, QString()));

        // The reopened project's row offers new targets and modules once its view sets the mask.
        if (mainWindowInstance && mainWindowInstance->rightView(0))
            QCOMPARE(visibleTableButtons(), (QStringList{"button_add_target", "button_add_module"}));

        // A second set-up writes over nothing.
        const QByteArray before = fileBytes(source + "/Blank.Target.cs");
        statuses.clear();
        button<QPushButton>("button_newcpp")->click();
        QVERIFY(hasStatus(EStatusLevel::Warning, "Blank.Target.cs"));
        QCOMPARE(fileBytes(source + "/Blank.Target.cs"), before);
        QCOMPARE(UProjectFileUtility::moduleNames(), QStringList{"Blank"});
    }

    // A project name that cannot be a module name, or a module of that name already in the
    // descriptor, sets up nothing: no half-made project with targets but no module.
    void setUpCppRefuses_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("descriptor");
        QTest::newRow("name with a hyphen") << "My-Game" << QByteArray("{\n\t\"FileVersion\": 3\n}\n");
        QTest::newRow("module entry without a folder")
            << "Listed" << QByteArray("{\n\t\"FileVersion\": 3,\n\t\"Modules\": [ { \"Name\": \"listed\" } ]\n}\n");
    }
    void setUpCppRefuses()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, descriptor);
        const QString root = projects + "/Refused-" + file;
        writeTree(root, {{file + ".uproject", descriptor}});
        UProjectFileUtility::openProject(root + "/" + file + ".uproject");
        button<QPushButton>("button_newcpp")->click();
        QVERIFY(hasStatus(EStatusLevel::Warning, file));
        QVERIFY(!QFileInfo::exists(root + "/Source"));
        QCOMPARE(fileBytes(root + "/" + file + ".uproject"), descriptor);
        QVERIFY(!hasStatus(EStatusLevel::Info, "Complete Setup C++"));
    }

    // A descriptor that can no longer be parsed sets up nothing: no targets written before the refusal.
    void setUpCppWithAnUnreadableDescriptor()
    {
        const QString root = projects + "/Broken";
        writeTree(root, {{"Broken.uproject", "{ \"FileVersion\": 3 }"}});
        QVERIFY(UProjectFileUtility::openProject(root + "/Broken.uproject"));
        // Broken by another program after it was opened.
        writeTree(root, {{"Broken.uproject", "{ \"FileVersion\": 3, "}});
        statuses.clear();
        button<QPushButton>("button_newcpp")->click();
        QVERIFY(hasStatus(EStatusLevel::Error, "Broken.uproject"));
        QVERIFY(!QFileInfo::exists(root + "/Source"));
        QCOMPARE(fileBytes(root + "/Broken.uproject"), QByteArray("{ \"FileVersion\": 3, "));
        QVERIFY(!hasStatus(EStatusLevel::Info, "Complete Setup C++"));
    }

    // "新規テキストファイル" never replaces a file: the next free name follows the desktop's style.
    void newTextFileNeverOverwrites()
    {
        UProjectFileUtility::openProject(makeGameProject("Texts"));
        const QString folder = projects + "/Texts/Source/Game/Public/UI";
        QVERIFY(writeTree(folder, {{textFileName + ".txt", "keep me\n"}, {textFileName + " (3).txt", "and me\n"}}));
        QVERIFY(selectFolder(folder));
        // A source folder shows the class and text-file buttons and nothing else of the table.
        QCOMPARE(visibleTableButtons(), (QStringList{"button_add_cpp", "button_add_text"}));

        auto* add = button<QPushButton>("button_add_text");
        add->click();
        add->click();
        QCOMPARE(fileBytes(folder + "/" + textFileName + ".txt"), QByteArray("keep me\n"));
        QCOMPARE(fileBytes(folder + "/" + textFileName + " (3).txt"), QByteArray("and me\n"));
        QCOMPARE(fileBytes(folder + "/" + textFileName + " (2).txt"), QByteArray("\n"));
        QCOMPARE(fileBytes(folder + "/" + textFileName + " (4).txt"), QByteArray("\n"));
        QVERIFY(!QFileInfo::exists(folder + "/" + textFileName + " (5).txt"));
        QVERIFY(hasStatus(EStatusLevel::Info, "テキストファイルを作成しました: " + folder + "/" + textFileName + " (4).txt"));

        // In an empty folder the first file takes the plain name.
        QVERIFY(selectFolder(projects + "/Texts/Source/Game/Private"));
        add->click();
        QCOMPARE(fileBytes(projects + "/Texts/Source/Game/Private/" + textFileName + ".txt"), QByteArray("\n"));
    }

    // A class is created only for a folder inside one of the project's modules; its files follow
    // the folder's place below Public and Private.
    void newCppClass()
    {
        UProjectFileUtility::openProject(makeGameProject("Classes"));
        const QString root = projects + "/Classes";
        const int actor = [] {
            const QList<ClassTemplate>* list = App::classTemplates();
            for (int i = 0; list && i < list->size(); ++i)
                if (list->at(i).name == "Actor")
                    return i;
            return -1;
        }();
        QVERIFY(actor >= 0);

        QVERIFY(selectFolder(root + "/Source/Game/Public/UI"));
        {
            DialogAnswer<UIDialog_CreateCpp> answer([actor](UIDialog_CreateCpp* dialog) {
                dialog->findChild<QComboBox*>("comboBox_addCpp")->setCurrentIndex(actor);
                QTest::keyClicks(dialog->findChild<QLineEdit*>("textBox_fileName"), "Hero");
                dialog->findChild<QPushButton*>("pushButton")->click();
            });
            button<QPushButton>("button_add_cpp")->click();
            QVERIFY(answer.opened);
        }
        QVERIFY(fileBytes(root + "/Source/Game/Public/UI/Hero.h").contains("AHero"));
        QVERIFY(fileBytes(root + "/Source/Game/Private/UI/Hero.cpp").contains("UI/Hero.h"));
        QVERIFY(hasStatus(EStatusLevel::Info, "C++クラスを作成しました: AHero (Game/UI)"));
        // The class made the folder Private/UI: the tree shows it at once, the chosen folder
        // stays selected.
        auto* chosen = dynamic_cast<ItemL_SourceDirectory*>(UIViewL::selectedItem());
        QVERIFY(chosen);
        QCOMPARE(chosen->path, root + "/Source/Game/Public/UI");
        QVERIFY(selectFolder(root + "/Source/Game/Private/UI"));

        // Group, configuration and plugin rows are no module: no dialog, no file, a warning.
        const QStringList notModules = {root + "/Source", root + "/Config", root + "/Plugins/Tool",
                                        root + "/Plugins/Tool/Source/ToolMod"};
        for (const QString& folder : notModules) {
            QVERIFY2(selectFolder(folder), qPrintable(folder));
            statuses.clear();
            DialogAnswer<UIDialog_CreateCpp> answer([](UIDialog_CreateCpp* dialog) { dialog->reject(); });
            button<QPushButton>("button_add_cpp")->click();
            QVERIFY2(!answer.opened, qPrintable(folder));
            QVERIFY(hasStatus(EStatusLevel::Warning, "モジュール"));
        }
        QStringList written;
        for (const QString& file : QDir(root).entryList({"*.h", "*.cpp"}, QDir::Files))
            written << file;
        QCOMPARE(written, QStringList());
        QVERIFY(!QFileInfo::exists(root + "/Source/Source"));
    }

    // The module and target dialogs hand their results to the service; cancelling does nothing.
    void newModuleAndTarget()
    {
        UProjectFileUtility::openProject(makeGameProject("Mods"));
        const QString source = projects + "/Mods/Source";

        {
            DialogAnswer<UIDialog_CreateModule> answer([](UIDialog_CreateModule* dialog) { dialog->reject(); });
            button<QPushButton>("button_add_module")->click();
            QVERIFY(answer.opened);
            QCOMPARE(UProjectFileUtility::moduleNames(), QStringList{"Game"});
            QVERIFY(!QFileInfo::exists(source + "/Inventory"));
        }
        {
            DialogAnswer<UIDialog_CreateModule> answer([](UIDialog_CreateModule* dialog) {
                QTest::keyClicks(dialog->findChild<QLineEdit*>("lineEdit"), "Inventory");
                dialog->findChild<QComboBox*>("comboBox")->setCurrentIndex(7);
                dialog->findChild<QPushButton*>("pushButton")->click();
            });
            button<QPushButton>("button_add_module")->click();
            QVERIFY(answer.opened);
        }
        QCOMPARE(UProjectFileUtility::moduleNames(), (QStringList{"Game", "Inventory"}));
        QCOMPARE(UProjectFileUtility::projectDescriptor()->Modules.at(1).Type, 7);
        QVERIFY(QFileInfo::exists(source + "/Inventory/Inventory.Build.cs"));

        {
            DialogAnswer<UIDialog_CreateTargetRules> answer([](UIDialog_CreateTargetRules* dialog) {
                QTest::keyClicks(dialog->findChild<QLineEdit*>("lineEdit"), "ModsServer");
                dialog->findChild<QComboBox*>("comboBox")->setCurrentIndex(3);
                dialog->findChild<QPushButton*>("pushButton")->click();
            });
            button<QPushButton>("button_add_target")->click();
            QVERIFY(answer.opened);
        }
        QVERIFY(hasStatus(EStatusLevel::Info, "ターゲットを作成しました: " + source + "/ModsServer.Target.cs"));
        const QByteArray target = fileBytes(source + "/ModsServer.Target.cs");
        QVERIFY(target.contains("TargetType.Server"));
        // Inventory is an editor module: a server target does not load it.
        QVERIFY(target.contains("\"Game\"") && !target.contains("\"Inventory\""));
    }

    // Generation runs the configured program with the two arguments; its end, whatever the exit
    // code, refreshes the solution button, and a failure is reported with its exit code and the
    // program's output. The solution opens on the desktop.
    void generateAndSolution()
    {
        const QString uproject = makeGameProject("Gen");
        const QString root = projects + "/Gen";
        UProjectFileUtility::openProject(uproject);
        QCOMPARE(button<QPushButton>("button_Soulution")->text(), QString("Solution is not exist"));

        const QString script = QDir::currentPath() + "/selector.sh";
        const QString argsFile = QDir::currentPath() + "/selector-args.txt";
        QVERIFY(writeTree(QDir::currentPath(), {{"selector.sh",
            QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n: > '%2/Gen.sln'\necho 'no engine found' >&2\nexit 3\n").arg(argsFile, root).toUtf8()}}));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        appSettings.unrealVersionSelectorExePath = script;

        QList<int> exitCodes;
        UProjectFileUtility::onCompleteGenerateProject([&exitCodes](int code) { exitCodes.append(code); });
        button<QToolButton>("buttonGenerateProject")->click();
        QTRY_COMPARE_WITH_TIMEOUT(exitCodes.size(), 1, 10000);
        QCOMPARE(exitCodes.at(0), 3);
        QCOMPARE(QString::fromUtf8(fileBytes(argsFile)), QString("/projectfiles\n%1\n").arg(uproject));

        auto* solution = button<QPushButton>("button_Soulution");
        QCOMPARE(solution->text(), QString("Gen.sln"));
        QVERIFY(solution->isEnabled());
        QVERIFY(hasStatus(EStatusLevel::Error, "終了コード 3"));
        QTRY_COMPARE(prompts.size(), 1);
        QCOMPARE(prompts.at(0).icon, QMessageBox::Critical);
        QVERIFY(prompts.at(0).text.contains("終了コード 3"));
        QVERIFY(prompts.at(0).text.contains("no engine found"));

        UrlRecorder recorder;
        QDesktopServices::setUrlHandler("file", &recorder, "open");
        solution->click();
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(root + "/Gen.sln")});

        // "Clean and regenerate" removes the build folders first.
        QVERIFY(writeTree(root, {{"Binaries/x.dll", "x"}, {"Intermediate/y.obj", "y"}}));
        QFile::remove(argsFile);
        button<QToolButton>("buttonGenerateProject")->menu()->actions().at(0)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(exitCodes.size(), 2, 10000);
        QVERIFY(!QFileInfo::exists(root + "/Binaries"));
        QVERIFY(!QFileInfo::exists(root + "/Intermediate"));
        QVERIFY(QFileInfo::exists(argsFile));
        // The failed run's message comes a turn later; nothing may be left for after the test.
        QTRY_COMPARE(prompts.size(), 2);
        appSettings.unrealVersionSelectorExePath.clear();
    }
};

KESTRUM_TEST_MAIN_WITH(tst_ToolBar, KestrumApp,
    setup.beforeApplication = [] {
        copyTree(QStringLiteral(KESTRUM_SOURCE_DIR "/.template"), QDir::currentPath() + "/.template");
    };
    setup.runner = execInsideRunningApp)

#include "tst_toolbar.moc"
