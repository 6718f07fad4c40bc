// The module rules view, the target rules view and the module picker, in the running program's
// main window, on a copy of the sample project.
#include "core/App.h"
#include "core/AppSettings.h"
#include "core/EngineModuleLists.h"
#include "core/ProjectSaveData.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "core/renames/Renames.h"
#include "editors/UIDialog_ModuleSelect.h"
#include "editors/UIItemColumnButton_RemoveModule.h"
#include "dialoganswer.h"
#include "runningapp.h"
#include "testmain.h"
#include "testutil.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/ItemL_TargetRules.h"
#include "window/UIMainToolBar.h"
#include "window/UIMainWindow.h"
#include "window/UIViewL.h"

#include <functional>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidgetItemIterator>
#include <QScopeGuard>
#include <QtTest>

namespace {

QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

QStringList childTexts(QTreeWidgetItem* parent)
{
    QStringList texts;
    for (int i = 0; i < parent->childCount(); ++i)
        texts << parent->child(i)->text(0);
    return texts;
}

// The engine's module names the picker offers, written to its cache in place of the engine's.
bool cacheEngineModules(const QStringList& runtime, const QStringList& editor)
{
    QFile::remove(EngineModuleLists::cachePath());
    EngineModuleLists cached;
    cached.runtime = runtime;
    cached.editor = editor;
    return EngineModuleLists::writeCache(EngineModuleLists::cachePath(), cached);
}

// Opens the picker by the toolbar's button, checks the names pick chooses and confirms; false
// when no picker opened.
bool pickThroughToolBar(const std::function<bool(const QString&)>& pick)
{
    DialogAnswer<UIDialog_ModuleSelect> answer([&pick](UIDialog_ModuleSelect* dialog) {
        auto* modules = dialog->findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        for (int i = 0; i < modules->topLevelItemCount(); ++i) {
            if (pick(modules->topLevelItem(i)->text(0)))
                modules->topLevelItem(i)->setCheckState(0, Qt::Checked);
        }
        dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
    });
    toolBarInstance->findChild<QPushButton*>(QStringLiteral("button_add_depndency"))->click();
    return answer.opened;
}

// The "modules" list of a save file; empty when there is none.
QStringList savedModules(const QString& path)
{
    return QJsonDocument::fromJson(fileBytes(path)).object().value(QStringLiteral("modules")).toVariant().toStringList();
}

bool hasReasonRow(QTreeWidget* tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0).startsWith(QStringLiteral("読み取り専用")))
            return true;
    }
    return false;
}

} // namespace

class tst_RuleViews : public QObject
{
    Q_OBJECT
    QString project;
    QString source;
    StatusLog statuses;
    ItemL_SourceDirectory* moduleRow = nullptr;
    ItemL_TargetRules* targetRow = nullptr;

    QWidget* view(int type) const { return mainWindowInstance->rightView(type); }
    QTreeWidget* tree(int type) const { return view(type)->findChild<QTreeWidget*>(QStringLiteral("treeWidget")); }

    void showModule(const QString& folder)
    {
        delete moduleRow;
        moduleRow = new ItemL_SourceDirectory(nullptr, source + QLatin1Char('/') + folder, -1, 1);
        moduleRow->buildCsPath = source + QLatin1Char('/') + folder + QLatin1Char('/') + folder + QStringLiteral(".Build.cs");
        UIMainWindow::showViewOfType(moduleRow, EViewRType::ModuleRules);
    }

    // Shows the target rules view of Source/<name>.Target.cs.
    void showTarget(const QString& name)
    {
        delete targetRow;
        targetRow = new ItemL_TargetRules(nullptr, source + QLatin1Char('/') + name + QStringLiteral(".Target.cs"));
        targetRow->setText(0, name);
        UIMainWindow::showViewOfType(targetRow, EViewRType::TargetRules);
    }

    // Writes Source/<name>/<name>.Build.cs, a module rules class whose constructor holds body,
    // and shows its view; returns the file's bytes.
    QByteArray showRuleFile(const QString& name, const QByteArray& body)
    {
        const QByteArray text = "using UnrealBuildTool;\n\npublic class " + name.toUtf8() + " : ModuleRules\n{\n\tpublic "
                                + name.toUtf8() + "(ReadOnlyTargetRules Target) : base(Target)\n\t{\n" + body + "\t}\n}\n";
        if (!writeTree(source + QLatin1Char('/') + name, {{name + QStringLiteral(".Build.cs"), text}}))
            return QByteArray();
        showModule(name);
        return text;
    }

    // A change the view refuses: the file keeps its bytes, the status line shows an error and no
    // "updated".
    void expectRefused(const QByteArray& text, const std::function<void()>& change)
    {
        statuses.clear();
        change();
        QCOMPARE(fileBytes(moduleRow->buildCsPath), text);
        QVERIFY(hasError());
        QCOMPARE(infoCount(), 0);
    }

    QTreeWidgetItem* dependencyGroup() const { return tree(EViewRType::ModuleRules)->topLevelItem(2); }
    QTreeWidgetItem* dependency(const QString& name) const { return childNamed(dependencyGroup(), name); }

    int infoCount() const
    {
        int n = 0;
        for (const StatusLog::Entry& e : statuses.entries)
            n += e.level == EStatusLevel::Info ? 1 : 0;
        return n;
    }
    bool hasError() const { return statuses.has(EStatusLevel::Error, QString()); }

private slots:
    void initTestCase()
    {
        QVERIFY(mainWindowInstance);
        const QString uproject = copySampleGame(QDir::currentPath() + QStringLiteral("/Projects/SampleGame"));
        QVERIFY(!uproject.isEmpty());
        project = QFileInfo(uproject).absolutePath();
        source = project + QStringLiteral("/Source");
        UProjectFileUtility::openProject(uproject);
    }
    void init() { statuses.clear(); }
    void cleanupTestCase()
    {
        delete moduleRow;
        delete targetRow;
    }

    // Rows: the file's names sorted (the commented-out one unchecked), then the project's
    // modules; the module button of the toolbar is the only table button shown.
    void moduleRowsFromTheFile()
    {
        showModule(QStringLiteral("SampleGame"));
        QVERIFY(view(EViewRType::ModuleRules)->isVisible());
        QCOMPARE(childTexts(dependencyGroup()),
                 (QStringList{"Core", "CoreUObject", "Engine", "EnhancedInput", "InputCore", "UMG", "SampleGameEditor"}));
        QCOMPARE(dependency("Engine")->checkState(0), Qt::Checked);
        QCOMPARE(dependency("UMG")->checkState(0), Qt::Unchecked);
        QCOMPARE(dependency("SampleGameEditor")->checkState(0), Qt::Unchecked);
        auto* combo = qobject_cast<QComboBox*>(tree(EViewRType::ModuleRules)->itemWidget(tree(EViewRType::ModuleRules)->topLevelItem(0), 1));
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), QStringLiteral("Cpp17"));
        QCOMPARE(visibleToolBarButtons(), QStringList{"button_add_depndency"});
        QVERIFY(!hasReasonRow(tree(EViewRType::ModuleRules)));
    }

    // Every edit through the view's own controls goes back to the original bytes when undone.
    void moduleEditsRestoreBytes()
    {
        showModule(QStringLiteral("SampleGame"));
        const QString path = moduleRow->buildCsPath;
        const QByteArray original = fileBytes(path);
        QTreeWidget* t = tree(EViewRType::ModuleRules);
        auto* combo = qobject_cast<QComboBox*>(t->itemWidget(t->topLevelItem(0), 1));
        QTreeWidgetItem* privatePch = t->topLevelItem(1)->child(0);

        const struct
        {
            std::function<void()> change;
            std::function<void()> back;
            QByteArray mark;
        } edits[] = {
            {[&] { dependency("Engine")->setCheckState(0, Qt::Unchecked); },
             [&] { dependency("Engine")->setCheckState(0, Qt::Checked); }, QByteArray()},
            {[&] { dependency("UMG")->setCheckState(0, Qt::Checked); },
             [&] { dependency("UMG")->setCheckState(0, Qt::Unchecked); }, "\t\t\t\"UMG\",\n"},
            {[&] { dependency("SampleGameEditor")->setCheckState(0, Qt::Checked); },
             [&] { dependency("SampleGameEditor")->setCheckState(0, Qt::Unchecked); }, "\"SampleGameEditor\""},
            {[&] { combo->setCurrentIndex(3); }, [&] { combo->setCurrentIndex(2); }, "CppStandardVersion.Latest;"},
            {[&] { combo->setCurrentIndex(0); }, [&] { combo->setCurrentIndex(2); }, QByteArray()},
            {[&] { privatePch->setCheckState(1, Qt::Checked); }, [&] { privatePch->setCheckState(1, Qt::Unchecked); },
             "PrivatePCHHeaderFile = \"Private/SampleGamePrivatePCH.h\";"},
        };
        for (const auto& edit : edits) {
            edit.change();
            const QByteArray changed = fileBytes(path);
            QVERIFY(changed != original);
            if (!edit.mark.isEmpty())
                QVERIFY2(changed.contains(edit.mark), changed.constData());
            edit.back();
            QCOMPARE(fileBytes(path), original);
        }
        QCOMPARE(infoCount(), 12);
        QVERIFY(!hasError());
        // The private header was created beside the rule file, once.
        QVERIFY(QFileInfo::exists(source + QStringLiteral("/SampleGame/Private/SampleGamePrivatePCH.h")));
        QVERIFY(fileBytes(source + QStringLiteral("/SampleGame/Private/SampleGamePrivatePCH.h")).startsWith("\xEF\xBB\xBF#pragma once"));
    }

    // By keys and clicks: Space on a row and a click on its check box switch the name off and
    // on again, and the file comes back to its bytes.
    void keysAndClicks()
    {
        showModule(QStringLiteral("SampleGame"));
        const QByteArray original = fileBytes(moduleRow->buildCsPath);
        QTreeWidget* t = tree(EViewRType::ModuleRules);
        QTreeWidgetItem* engine = dependency("Engine");
        t->setFocus();
        t->setCurrentItem(engine, 0);
        QTest::keyClick(t, Qt::Key_Space);
        QCOMPARE(engine->checkState(0), Qt::Unchecked);
        QVERIFY(!fileBytes(moduleRow->buildCsPath).contains("\"Engine\""));
        t->scrollToItem(engine);
        const QRect rect = t->visualItemRect(engine);
        QStyleOptionViewItem option;
        option.initFrom(t);
        option.rect = rect;
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = t->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, t);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        QCOMPARE(engine->checkState(0), Qt::Checked);
        QCOMPARE(fileBytes(moduleRow->buildCsPath), original);
    }

    // Showing the view and leaving it remembers nothing. A dependency the user takes out is
    // remembered for the project and reaches its save file a moment later; put back, it goes
    // from there again.
    void takenOutDependenciesAreRemembered()
    {
        const QString saveFile = project + QStringLiteral("/SampleGame.kestrum");
        projectSaveData.modules.clear();
        QTRY_VERIFY(savedModules(saveFile).isEmpty());
        showModule(QStringLiteral("SampleGame"));
        UIMainWindow::showViewOfType(moduleRow, EViewRType::SourceFiles);
        showModule(QStringLiteral("SampleGame"));
        QVERIFY(projectSaveData.modules.isEmpty());

        const QByteArray original = fileBytes(moduleRow->buildCsPath);
        QTreeWidget* t = tree(EViewRType::ModuleRules);
        t->setFocus();
        t->setCurrentItem(dependency("Engine"), 0);
        QTest::keyClick(t, Qt::Key_Space);
        QCOMPARE(projectSaveData.modules, QStringList{"Engine"});
        QTRY_COMPARE(savedModules(saveFile), QStringList{"Engine"});
        QTest::keyClick(t, Qt::Key_Space);
        QVERIFY(projectSaveData.modules.isEmpty());
        QTRY_VERIFY(savedModules(saveFile).isEmpty());
        QCOMPARE(fileBytes(moduleRow->buildCsPath), original);
    }

    // The module itself is never offered. A file that lists it shows it, so that it can be taken
    // out; it is never put back, by its box or through the picker, nor remembered.
    void moduleItselfIsNoDependency_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("listedAs"); // the row of the file's own entry; empty: none
        QTest::newRow("not listed") << QByteArray("\"Core\"") << QString();
        QTest::newRow("in a comment") << QByteArray("\"Core\",\n\t\t\t// \"Selfish\",\n") << QString();
        QTest::newRow("listed") << QByteArray("\"Core\", \"Selfish\"") << QStringLiteral("Selfish");
        QTest::newRow("listed in other case") << QByteArray("\"Core\", \"SELFISH\"") << QStringLiteral("SELFISH");
    }
    void moduleItselfIsNoDependency()
    {
        QFETCH(QByteArray, list);
        QFETCH(QString, listedAs);
        const QString folder = source + QStringLiteral("/Selfish");
        const auto removeFolder = qScopeGuard([folder] { QDir(folder).removeRecursively(); });
        const QByteArray text = showRuleFile(QStringLiteral("Selfish"),
                                             "\t\tPublicDependencyModuleNames.AddRange(new string[] { " + list + " });\n");
        QVERIFY(!text.isEmpty());
        const QString path = moduleRow->buildCsPath;
        QStringList own = childTexts(dependencyGroup()).filter(QStringLiteral("selfish"), Qt::CaseInsensitive);
        if (listedAs.isEmpty()) {
            QCOMPARE(own, QStringList());
            QVERIFY(cacheEngineModules({"Core", "Selfish"}, {}));
            QVERIFY(pickThroughToolBar([](const QString& name) { return name == QLatin1String("Selfish"); }));
            QCOMPARE(fileBytes(path), text);
            QVERIFY(statuses.has(EStatusLevel::Warning, QStringLiteral("Selfish")));
            QCOMPARE(childTexts(dependencyGroup()).filter(QStringLiteral("selfish"), Qt::CaseInsensitive), QStringList());
            return;
        }
        QCOMPARE(own, QStringList{listedAs});
        QTreeWidgetItem* row = dependency(listedAs);
        QCOMPARE(row->checkState(0), Qt::Checked);
        projectSaveData.modules.clear();
        row->setCheckState(0, Qt::Unchecked);
        const QByteArray without = fileBytes(path);
        QVERIFY(!without.contains("\"" + listedAs.toUtf8() + "\""));
        QVERIFY(projectSaveData.modules.isEmpty());
        expectRefused(without, [row] { row->setCheckState(0, Qt::Checked); });
        QCOMPARE(row->checkState(0), Qt::Unchecked);
    }

    // A remembered module of the project follows its rename through the program and goes with
    // its folder.
    void rememberedModuleFollowsTheProject()
    {
        const QString folder = source + QStringLiteral("/Extra");
        QVERIFY(!showRuleFile(QStringLiteral("Extra"), "").isEmpty());
        showModule(QStringLiteral("SampleGame"));
        projectSaveData.modules.clear();
        dependency("Extra")->setCheckState(0, Qt::Checked);
        dependency("Extra")->setCheckState(0, Qt::Unchecked);
        QCOMPARE(projectSaveData.modules, QStringList{"Extra"});

        const RenameOutcome renamed = renameModuleFolder(folder, QStringLiteral("Bonus"));
        QVERIFY2(renamed.done, qPrintable(renamed.reason));
        QCOMPARE(projectSaveData.modules, QStringList{"Bonus"});

        QVERIFY(UProjectFileUtility::reopenProject());
        ItemL_SourceDirectory* row = nullptr;
        for (QTreeWidgetItemIterator it(treeViewInstance->findChild<QTreeWidget*>(QStringLiteral("treeWidget"))); *it && !row; ++it) {
            auto* folderRow = dynamic_cast<ItemL_SourceDirectory*>(*it);
            if (folderRow && folderRow->path == source + QStringLiteral("/Bonus"))
                row = folderRow;
        }
        QVERIFY(row);
        QVERIFY(QDir(source + QStringLiteral("/Bonus")).removeRecursively());
        QCOMPARE(projectSaveData.modules, QStringList{"Bonus"});
        UIViewL::removeFolderRow(row);
        QCOMPARE(projectSaveData.modules, QStringList{});
    }

    // A list with #if: rows greyed with the reason; even a forced change writes nothing.
    void readOnlyListIsNeverWritten()
    {
        const QByteArray text = showRuleFile(QStringLiteral("Guarded"),
                                             "\t\tPublicDependencyModuleNames.AddRange(new string[] {\n\t\t\t\"Core\",\n"
                                             "#if WITH_EXTRA\n\t\t\t\"Extra\",\n#endif\n\t\t});\n");
        QVERIFY(!text.isEmpty());
        QVERIFY(hasReasonRow(tree(EViewRType::ModuleRules)));
        QVERIFY(!(dependency("Core")->flags() & Qt::ItemIsUserCheckable));
        expectRefused(text, [this] { dependency("Core")->setCheckState(0, Qt::Unchecked); });
        QCOMPARE(dependency("Core")->checkState(0), Qt::Checked);
        QDir(source + QStringLiteral("/Guarded")).removeRecursively();
    }

    // A header line left without its ";" runs on into the dependency list: both are read-only,
    // each with what the reader saw; a key press or a forced change writes nothing.
    void settingWithoutItsSemicolonIsReadOnly()
    {
        const QByteArray text = showRuleFile(QStringLiteral("Unended"),
                                             "\t\tPrivatePCHHeaderFile = \"Private/UnendedPCH.h\"\n"
                                             "\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\", \"Engine\" });\n");
        QVERIFY(!text.isEmpty());
        QTreeWidget* t = tree(EViewRType::ModuleRules);
        QTreeWidgetItem* privatePch = t->topLevelItem(1)->child(1); // below its reason row
        QCOMPARE(privatePch->text(0), QStringLiteral("PrivatePCHHeaderFileを使用する"));
        QCOMPARE(privatePch->checkState(1), Qt::Checked);
        QVERIFY(!(privatePch->flags() & Qt::ItemIsUserCheckable));
        QCOMPARE(t->topLevelItem(1)->child(0)->text(0),
                 QStringLiteral("読み取り専用: ; がありません: PrivatePCHHeaderFile = \"Private/UnendedPCH.h\""));
        QCOMPARE(dependencyGroup()->child(0)->text(0),
                 QStringLiteral("読み取り専用: 前の記述が ; で終わっていません: PrivatePCHHeaderFile = \"Private/UnendedPCH.h\""));
        QVERIFY(!(dependency("Core")->flags() & Qt::ItemIsUserCheckable));
        t->setFocus();
        t->setCurrentItem(privatePch, 1);
        QTest::keyClick(t, Qt::Key_Space);
        QCOMPARE(fileBytes(moduleRow->buildCsPath), text);
        expectRefused(text, [privatePch] { privatePch->setCheckState(1, Qt::Unchecked); });
        expectRefused(text, [this] { dependency("Engine")->setCheckState(0, Qt::Unchecked); });
        QCOMPARE(privatePch->checkState(1), Qt::Checked);
        QCOMPARE(dependency("Engine")->checkState(0), Qt::Checked);
        QDir(source + QStringLiteral("/Unended")).removeRecursively();
    }

    // A stray "#" after the constructor's last statement: a statement put after it would run on
    // from it, and the reader could not read the list back. Every edit that would so leave the
    // file is refused with its reason, in the module view (a picked module, a precompiled
    // header) and in the target view (a module); the file keeps its bytes.
    void editsThatWouldNotReadBackAreRefused()
    {
        QVERIFY(cacheEngineModules({"Core"}, {}));
        const QByteArray text = showRuleFile(QStringLiteral("Stray"), "\t\tPCHUsage = PCHUsageMode.UseExplicitOrSharedPCHs; #\n");
        QVERIFY(!text.isEmpty());
        QVERIFY(!hasReasonRow(tree(EViewRType::ModuleRules)));
        const QString reason = QStringLiteral("変更後のファイルを意図どおりに読み戻せないため書き込みませんでした（前の記述が ; で終わっていません: #）");
        expectRefused(text, [] { QVERIFY(pickThroughToolBar([](const QString& name) { return name == QLatin1String("Core"); })); });
        QVERIFY(statuses.has(EStatusLevel::Error, reason));
        QTreeWidgetItem* privatePch = tree(EViewRType::ModuleRules)->topLevelItem(1)->child(0);
        expectRefused(text, [privatePch] { privatePch->setCheckState(1, Qt::Checked); });
        QVERIFY(statuses.has(EStatusLevel::Error, reason));
        QCOMPARE(privatePch->checkState(1), Qt::Unchecked);
        QCOMPARE(dependency("Core")->checkState(0), Qt::Unchecked);
        QDir(source + QStringLiteral("/Stray")).removeRecursively();

        const QString path = source + QStringLiteral("/Stray.Target.cs");
        const QByteArray target = "using UnrealBuildTool;\n\npublic class StrayTarget : TargetRules\n{\n"
                                  "\tpublic StrayTarget(TargetInfo Target) : base(Target)\n\t{\n\t\tType = TargetType.Game; #\n\t}\n}\n";
        QVERIFY(writeTree(source, {{"Stray.Target.cs", target}}));
        showTarget(QStringLiteral("Stray"));
        QTreeWidgetItem* row = childNamed(tree(EViewRType::TargetRules)->topLevelItem(1), QStringLiteral("SampleGame"));
        QVERIFY(row);
        statuses.clear();
        row->setCheckState(1, Qt::Checked);
        QCOMPARE(fileBytes(path), target);
        QVERIFY(statuses.has(EStatusLevel::Error, reason));
        QCOMPARE(row->checkState(1), Qt::Unchecked);
        QFile::remove(path);
    }

    void unreadableFileGivesReadOnlyView()
    {
        const QString folder = source + QStringLiteral("/NoRules");
        QVERIFY(QDir().mkpath(folder));
        showModule(QStringLiteral("NoRules"));
        QVERIFY(hasReasonRow(tree(EViewRType::ModuleRules)));
        QTreeWidget* t = tree(EViewRType::ModuleRules);
        auto* combo = qobject_cast<QComboBox*>(t->itemWidget(t->topLevelItem(1), 1));
        QVERIFY(combo && !combo->isEnabled());
        t->topLevelItem(2)->child(0)->setCheckState(1, Qt::Checked);
        QVERIFY(!QFileInfo::exists(moduleRow->buildCsPath));
        QDir(folder).removeRecursively();
    }

    // A write that fails is reported as an error, never as an update, and the row shows the file.
    void failedWriteIsReported()
    {
        showModule(QStringLiteral("SampleGame"));
        const QByteArray original = fileBytes(moduleRow->buildCsPath);
        {
            FileSizeLimit limit(32);
            QVERIFY(limit.ok());
            dependency("Engine")->setCheckState(0, Qt::Unchecked);
        }
        QVERIFY(hasError());
        QCOMPARE(infoCount(), 0);
        QCOMPARE(fileBytes(moduleRow->buildCsPath), original);
        QCOMPARE(dependency("Engine")->checkState(0), Qt::Checked);
    }

    // The toolbar's button opens the picker; its names join the list of the open view.
    void pickerAddsThroughTheToolbar()
    {
        QVERIFY(cacheEngineModules({"Core", "Slate", "SlateCore"}, {"UnrealEd"}));

        showModule(QStringLiteral("SampleGame"));
        const QString path = moduleRow->buildCsPath;
        const QByteArray original = fileBytes(path);
        QVERIFY(pickThroughToolBar([](const QString& name) {
            return name == QLatin1String("Slate") || name == QLatin1String("UnrealEd") || name == QLatin1String("Core");
        }));
        const QByteArray changed = fileBytes(path);
        QVERIFY(changed.contains("\t\t\t\"EnhancedInput\",\n\t\t\t\"Slate\",\n\t\t\t\"UnrealEd\",\n"));
        // Core was listed already: not added twice.
        QCOMPARE(changed.count("\"Core\""), 1);
        QCOMPARE(dependency("Slate")->checkState(0), Qt::Checked);
        QCOMPARE(dependency("Slate")->background(0).color(), QColor(QStringLiteral("#5A0")));
        dependency("Slate")->setCheckState(0, Qt::Unchecked);
        dependency("UnrealEd")->setCheckState(0, Qt::Unchecked);
        QCOMPARE(fileBytes(path), original);
    }

    // The picker: a name checked in two categories is added once; a name the file lists only in
    // a comment (an unchecked row) is added to the file; one that is listed already is reported.
    void pickerAddsEachNameOnce()
    {
        QVERIFY(cacheEngineModules({"Core", "Slate", "UMG"}, {"Slate"}));
        showModule(QStringLiteral("SampleGame"));
        const QString path = moduleRow->buildCsPath;
        const QByteArray original = fileBytes(path);
        QCOMPARE(dependency("UMG")->checkState(0), Qt::Unchecked);
        QVERIFY(pickThroughToolBar([](const QString& name) { return name != QLatin1String("Core"); }));
        const QByteArray changed = fileBytes(path);
        QCOMPARE(changed.count("\"Slate\""), 1);
        QVERIFY(changed.contains("\t\t\t\"UMG\",\n\t\t\t// \"UMG\",\n"));
        QCOMPARE(dependency("UMG")->checkState(0), Qt::Checked);
        QCOMPARE(childTexts(dependencyGroup()).count(QStringLiteral("Slate")), 1);
        dependency("UMG")->setCheckState(0, Qt::Unchecked);
        dependency("Slate")->setCheckState(0, Qt::Unchecked);
        QCOMPARE(fileBytes(path), original);

        statuses.clear();
        QVERIFY(pickThroughToolBar([](const QString& name) { return name == QLatin1String("Core"); }));
        QCOMPARE(fileBytes(path), original);
        QVERIFY(statuses.has(EStatusLevel::Info, QStringLiteral("Core")));
    }

    // A name listed twice is one row; unchecking it takes every occurrence out, checking it again
    // gives the file back. A name that is not an identifier is shown read-only.
    void twiceListedAndOddNames()
    {
        const QString folder = source + QStringLiteral("/Twice");
        const QByteArray text = "using UnrealBuildTool;\n\npublic class Twice : ModuleRules\n{\n"
                                "\tpublic Twice(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
                                "\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Core\", \"Engine \", \"Slate\" });\n"
                                "\t\tPublicDependencyModuleNames.Add(\"Core\");\n\t}\n}\n";
        QVERIFY(writeTree(folder, {{"Twice.Build.cs", text}}));
        showModule(QStringLiteral("Twice"));
        const QString path = moduleRow->buildCsPath;
        QCOMPARE(childTexts(dependencyGroup()).count(QStringLiteral("Core")), 1);
        QVERIFY(!(dependency("Engine ")->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(!dependency("Engine ")->toolTip(0).isEmpty());
        dependency("Core")->setCheckState(0, Qt::Unchecked);
        QCOMPARE(fileBytes(path), QByteArray("using UnrealBuildTool;\n\npublic class Twice : ModuleRules\n{\n"
                                             "\tpublic Twice(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
                                             "\t\tPublicDependencyModuleNames.AddRange(new string[] { \"Engine \", \"Slate\" });\n\t}\n}\n"));
        dependency("Slate")->setCheckState(0, Qt::Unchecked);
        dependency("Core")->setCheckState(0, Qt::Checked);
        dependency("Slate")->setCheckState(0, Qt::Checked);
        QCOMPARE(fileBytes(path), text);
        QVERIFY(!hasError());
        QDir(folder).removeRecursively();
    }

    // A header line of the user's, switched off and on again, comes back as it was and no header
    // of the view's own name is created for it.
    void customHeaderIsPutBackWithoutANewFile()
    {
        const QString folder = source + QStringLiteral("/Custom");
        const QByteArray text = "using UnrealBuildTool;\n\npublic class Custom : ModuleRules\n{\n"
                                "\tpublic Custom(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
                                "\t\tPrivatePCHHeaderFile = \"Private/Custom.h\";\n\t}\n}\n";
        QVERIFY(writeTree(folder, {{"Custom.Build.cs", text}}));
        showModule(QStringLiteral("Custom"));
        QTreeWidgetItem* privatePch = tree(EViewRType::ModuleRules)->topLevelItem(1)->child(0);
        QCOMPARE(privatePch->checkState(1), Qt::Checked);
        privatePch->setCheckState(1, Qt::Unchecked);
        privatePch->setCheckState(1, Qt::Checked);
        QCOMPARE(fileBytes(moduleRow->buildCsPath), text);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Private/CustomPrivatePCH.h")));
        QDir(folder).removeRecursively();
    }

    // Thousands of names: no widget per row (only the rows in sight get their button), and a
    // click stays quick.
    void thousandsOfNames()
    {
        const QString folder = source + QStringLiteral("/Huge");
        QByteArray text = "using UnrealBuildTool;\n\npublic class Huge : ModuleRules\n{\n"
                          "\tpublic Huge(ReadOnlyTargetRules Target) : base(Target)\n\t{\n"
                          "\t\tPublicDependencyModuleNames.AddRange(new string[] {\n";
        for (int i = 0; i < 5000; ++i)
            text += "\t\t\t\"Module" + QByteArray::number(i) + "\",\n";
        text += "\t\t});\n\t}\n}\n";
        QVERIFY(writeTree(folder, {{"Huge.Build.cs", text}}));
        QElapsedTimer timer;
        timer.start();
        showModule(QStringLiteral("Huge"));
        const qint64 shown = timer.elapsed();
        QTreeWidget* t = tree(EViewRType::ModuleRules);
        QVERIFY(dependencyGroup()->childCount() >= 5000);
        const int widgets = t->findChildren<UIItemColumnButton_RemoveModule*>().size();
        QVERIFY2(widgets > 0 && widgets < 200, qPrintable(QString::number(widgets)));
        // Scrolling down brings the buttons of the rows that come into sight.
        timer.restart();
        t->scrollToItem(dependency("Module4000"));
        QTRY_VERIFY(t->itemWidget(dependency("Module4000"), 1));
        const qint64 scrolled = timer.elapsed();
        timer.restart();
        dependency("Module2500")->setCheckState(0, Qt::Unchecked);
        dependency("Module2500")->setCheckState(0, Qt::Checked);
        const qint64 clicks = timer.elapsed();
        QCOMPARE(fileBytes(moduleRow->buildCsPath), text);
        qInfo("5000 names: shown in %lld ms, scrolled in %lld ms, two clicks in %lld ms", shown, scrolled, clicks);
        QDir(folder).removeRecursively();
    }

    // Target rows: type from the file, the project's modules as check boxes, in-place edits.
    void targetView()
    {
        const QString path = source + QStringLiteral("/SampleGame.Target.cs");
        const QByteArray original = fileBytes(path);
        showTarget(QStringLiteral("SampleGame"));
        QTreeWidget* t = tree(EViewRType::TargetRules);
        auto* combo = qobject_cast<QComboBox*>(t->itemWidget(t->topLevelItem(0), 1));
        QCOMPARE(combo->currentText(), QStringLiteral("Game"));
        QTreeWidgetItem* modules = t->topLevelItem(1);
        QCOMPARE(childTexts(modules), (QStringList{"SampleGame", "SampleGameEditor"}));
        QCOMPARE(modules->child(0)->checkState(1), Qt::Checked);
        QCOMPARE(modules->child(1)->checkState(1), Qt::Unchecked);

        modules->child(1)->setCheckState(1, Qt::Checked);
        QVERIFY(fileBytes(path).contains("ExtraModuleNames.AddRange( new string[] { \"SampleGame\",\"SampleGameEditor\" } );"));
        modules->child(1)->setCheckState(1, Qt::Unchecked);
        QCOMPARE(fileBytes(path), original);
        combo->setCurrentIndex(2);
        QVERIFY(fileBytes(path).contains("Type = TargetType.Client;"));
        combo->setCurrentIndex(0);
        QCOMPARE(fileBytes(path), original);
        QVERIFY(!hasError());
        QCOMPARE(visibleToolBarButtons(), QStringList());
    }

    // A target naming its module twice: unchecking takes both out, checking again gives the file
    // back; a new target written later reads the same way.
    void targetNamingAModuleTwice()
    {
        const QString path = source + QStringLiteral("/Twice.Target.cs");
        const QByteArray text = "using UnrealBuildTool;\n\npublic class TwiceTarget : TargetRules\n{\n"
                                "\tpublic TwiceTarget(TargetInfo Target) : base(Target)\n\t{\n\t\tType = TargetType.Game;\n"
                                "\t\tExtraModuleNames.AddRange(new string[] { \"SampleGame\" });\n"
                                "\t\tExtraModuleNames.Add(\"SampleGame\");\n\t}\n}\n";
        QVERIFY(writeTree(source, {{"Twice.Target.cs", text}}));
        showTarget(QStringLiteral("Twice"));
        QTreeWidgetItem* row = childNamed(tree(EViewRType::TargetRules)->topLevelItem(1), QStringLiteral("SampleGame"));
        QVERIFY(row);
        QCOMPARE(row->checkState(1), Qt::Checked);
        row->setCheckState(1, Qt::Unchecked);
        QVERIFY(!fileBytes(path).contains("\"SampleGame\""));
        QCOMPARE(row->checkState(1), Qt::Unchecked);
        row->setCheckState(1, Qt::Checked);
        QCOMPARE(fileBytes(path), text);
        QVERIFY(!hasError());
        QFile::remove(path);
    }

    // The picker builds "modules.json" once from the engine folder, off the GUI thread.
    void pickerBuildsTheCacheOnce()
    {
        const QString engine = QDir::currentPath() + QStringLiteral("/Engine");
        QVERIFY(writeTree(engine, {
                                      {"Source/Runtime/Core/Core.Build.cs", "x"},
                                      {"Source/Runtime/CoreOnline/CoreOnline.Build.cs", "x"},
                                      {"Source/Runtime/Slate/Slate.Build.cs", "x"},
                                      {"Source/Editor/UnrealEd/UnrealEd.Build.cs", "x"},
                                      {"Source/Editor/Core/Core.Build.cs", "x"},
                                      {"Plugins/FX/Niagara/Niagara.uplugin", "{}"},
                                      {"Plugins/Runtime/SCORE/SCORE.uplugin", "{}"},
                                  }));
        appSettings.enginePath = engine;
        QFile::remove(EngineModuleLists::cachePath());
        {
            UIDialog_ModuleSelect dialog;
            QTRY_VERIFY(!dialog.isScanning());
            auto* categories = dialog.findChild<QTreeWidget*>(QStringLiteral("treeWidget_2"));
            QCOMPARE(categories->topLevelItem(0)->text(0), QStringLiteral("Runtime (3)"));
            QCOMPARE(categories->topLevelItem(1)->text(0), QStringLiteral("Editor (2)"));
            QCOMPARE(categories->topLevelItem(2)->text(0), QStringLiteral("Plugin (2)"));
            auto* modules = dialog.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
            auto shown = [modules] {
                QStringList names;
                for (int i = 0; i < modules->topLevelItemCount(); ++i) {
                    if (!modules->topLevelItem(i)->isHidden())
                        names << modules->topLevelItem(i)->text(0);
                }
                return names;
            };
            QCOMPARE(shown(), (QStringList{"Core", "CoreOnline", "Slate"}));
            dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(QStringLiteral("core"));
            QCOMPARE(shown(), (QStringList{"Core", "CoreOnline"}));
            categories->setCurrentItem(categories->topLevelItem(2));
            QCOMPARE(shown(), (QStringList{"SCORE"}));
            categories->setCurrentItem(categories->topLevelItem(1));
            QCOMPARE(shown(), (QStringList{"Core"}));
        }
        QJsonObject cache = QJsonDocument::fromJson(fileBytes(EngineModuleLists::cachePath())).object();
        QCOMPARE(cache.keys(), (QStringList{"Editor", "Plugin", "Runtime"}));
        // The next opening reads the cache and scans nothing.
        QDir(engine).removeRecursively();
        UIDialog_ModuleSelect again;
        QVERIFY(!again.isScanning());
        QCOMPARE(again.findChild<QTreeWidget*>(QStringLiteral("treeWidget_2"))->topLevelItem(0)->text(0),
                 QStringLiteral("Runtime (3)"));
    }

    // A scan that finds nothing, or no engine folder, never writes the cache.
    void emptyScanWritesNoCache()
    {
        QFile::remove(EngineModuleLists::cachePath());
        const QString engine = QDir::currentPath() + QStringLiteral("/EmptyEngine");
        QVERIFY(writeTree(engine, {{"Source/", ""}, {"Plugins/", ""}}));
        for (const QString& enginePath : {engine, QString(), engine + QStringLiteral("/Missing")}) {
            appSettings.enginePath = enginePath;
            UIDialog_ModuleSelect dialog;
            QTRY_VERIFY(!dialog.isScanning());
            QVERIFY(!QFileInfo::exists(EngineModuleLists::cachePath()));
            QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("labelNote"))->text().isEmpty());
        }
    }
};

KESTRUM_TEST_MAIN_WITH(tst_RuleViews, KestrumApp, setup.runner = execInsideRunningApp)

#include "tst_ruleviews.moc"
