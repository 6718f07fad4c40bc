#include "core/App.h"
#include "core/AppSettings.h"
#include "core/PluginDescriptor.h"
#include "core/ProjectDescriptor.h"
#include "core/StatusMessages.h"
#include "core/UserPrompt.h"
#include "core/UProjectFileUtility.h"
#include "core/UnrealNames.h"
#include "editors/ComboBoxItem.h"
#include "editors/UIItemColumnButton.h"
#include "editors/UIItemColumnButton_RemoveModule.h"
#include "editors/UIViewR_PluginProperty.h"
#include "editors/UIViewR_ProjectProperty.h"
#include "runningapp.h"
#include "testmain.h"
#include "testutil.h"
#include "window/HClickableLabel.h"
#include "window/HFlatPushButton.h"
#include "window/HTreeWidget.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/UIMainToolBar.h"
#include "window/UIMainWindow.h"
#include "window/UIViewL.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QHeaderView>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

// The project and plugin views and the tree's column buttons, inside App's run step with the
// main window built from the program's registrations.

namespace {

// JSON text written with single quotes, so it needs no escapes here.
QByteArray json(const char* text)
{
    return QByteArray(text).replace('\'', '"');
}

QJsonObject readJson(const QString& path)
{
    return QJsonDocument::fromJson(fileBytes(path)).object();
}

QTreeWidgetItem* childNamed(QTreeWidgetItem* row, const QString& text)
{
    for (int i = 0; row && i < row->childCount(); ++i) {
        if (row->child(i)->text(0) == text)
            return row->child(i);
    }
    return nullptr;
}

QTreeWidgetItem* topNamed(QTreeWidget* tree, const QString& text)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) == text)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

QStringList tableOf(QTreeWidget* tree)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows << tree->topLevelItem(i)->text(0) + "=" + tree->topLevelItem(i)->text(1);
    return rows;
}

} // namespace

class tst_ProjectViews : public QObject
{
    Q_OBJECT
    QString projects;
    StatusLog statuses;

    QTreeWidget* leftTree() const { return treeViewInstance->findChild<QTreeWidget*>("treeWidget"); }
    UIViewR_ProjectProperty* projectView() const
    {
        return dynamic_cast<UIViewR_ProjectProperty*>(mainWindowInstance->rightView(EViewRType::ProjectProperty));
    }
    UIViewR_PluginProperty* pluginView() const
    {
        return dynamic_cast<UIViewR_PluginProperty*>(mainWindowInstance->rightView(EViewRType::PluginProperty));
    }
    QTreeWidget* projectTree() const { return projectView()->tree(); }

    bool hasStatus(EStatusLevel level, const QString& part) const { return statuses.has(level, part); }

    // A fresh copy of SampleGame, opened.
    QString openSample(const QString& name)
    {
        const QString uproject = copySampleGame(projects + "/" + name);
        UProjectFileUtility::openProject(uproject);
        statuses.clear();
        return uproject;
    }

    QString openProject(const QString& name, const QMap<QString, QByteArray>& files)
    {
        const QString root = projects + "/" + name;
        writeTree(root, files);
        const QString uproject = root + "/" + name + ".uproject";
        UProjectFileUtility::openProject(uproject);
        statuses.clear();
        return uproject;
    }

    ItemL_SourceDirectory* folderRow(const QString& path) const
    {
        for (QTreeWidgetItemIterator it(leftTree()); *it; ++it) {
            auto* row = dynamic_cast<ItemL_SourceDirectory*>(*it);
            if (row && QDir::cleanPath(row->path) == QDir::cleanPath(path))
                return row;
        }
        return nullptr;
    }

    HTreeWidget* leftHTree() const { return qobject_cast<HTreeWidget*>(leftTree()); }

    // The column button of a folder row, drawn by the tree; false when the row has none.
    bool hasButton(ItemL_SourceDirectory* row) const { return row && HTreeWidget::rowButton(row) != 0; }

    // Where the row's button is once the row is in view; empty when it has none.
    QPoint buttonCentre(ItemL_SourceDirectory* row) const
    {
        if (!hasButton(row))
            return QPoint();
        leftTree()->scrollToItem(row);
        if (!QTest::qWaitFor([&] { return !leftHTree()->rowButtonRect(row).isEmpty(); }))
            return QPoint();
        return leftHTree()->rowButtonRect(row).center();
    }

    // Presses the column button of a folder row as the mouse would, once the row is in view.
    bool pressButton(ItemL_SourceDirectory* row)
    {
        const QPoint at = buttonCentre(row);
        if (at.isNull())
            return false;
        QTest::mousePress(leftTree()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(leftTree()->viewport(), Qt::LeftButton, {}, at);
        return true;
    }

    QTreeWidgetItem* valueRow(const QString& module, const QString& key) const
    {
        return childNamed(childNamed(topNamed(projectTree(), "Module"), module), key);
    }

    // Where a value row's cell is once the row is in view.
    QPoint valueCell(QTreeWidgetItem* row) const
    {
        QTreeWidget* tree = projectTree();
        tree->scrollToItem(row);
        const int x = tree->header()->sectionViewportPosition(1) + tree->header()->sectionSize(1) / 2;
        return QPoint(x, tree->visualItemRect(row).center().y());
    }

    // The combo box of a value row as a user gets it: a click on the drawn cell opens it with
    // its list shown; the list is closed again so the test goes on with the keyboard free.
    ComboBoxItem* combo(const QString& module, const QString& key) const
    {
        QTreeWidgetItem* row = valueRow(module, key);
        if (!row)
            return nullptr;
        if (auto* open = qobject_cast<ComboBoxItem*>(projectTree()->itemWidget(row, 1)))
            return open;
        QTest::mouseClick(projectTree()->viewport(), Qt::LeftButton, {}, valueCell(row));
        auto* opened = qobject_cast<ComboBoxItem*>(projectTree()->itemWidget(row, 1));
        if (opened)
            opened->hidePopup();
        return opened;
    }

    QTreeWidgetItem* pluginRow(const QString& name) const
    {
        return childNamed(topNamed(projectTree(), "Plugins"), name);
    }

private slots:
    void initTestCase()
    {
        projects = QDir::currentPath() + "/projects";
        QVERIFY(projectView());
        QVERIFY(pluginView());
    }
    void init() { statuses.clear(); }

    // The base button: icon and action from the caller, on a full click only.
    void columnButtonClicks()
    {
        int calls = 0;
        UIItemColumnButton button("Name");
        button.setButton(QIcon(), [&calls] { ++calls; });
        QCOMPARE(button.name(), QString("Name"));
        QCOMPARE(button.objectName(), QString("UIItemPluginSelect"));
        QCOMPARE(button.pushButton()->maximumSize(), QSize(20, 20));
        QVERIFY(button.pushButton()->isFlat());
        QTest::mousePress(button.pushButton(), Qt::LeftButton);
        QCOMPARE(calls, 0);
        QTest::mouseRelease(button.pushButton(), Qt::LeftButton);
        QCOMPARE(calls, 1);
    }

    void removeModuleButtonOnlyWarns()
    {
        QTreeWidget tree;
        auto* row = new QTreeWidgetItem(&tree, QStringList{"Engine"});
        auto* button = new UIItemColumnButton_RemoveModule(&tree, row);
        tree.setItemWidget(row, 1, button);
        QCOMPARE(button->row(), row);
        QTest::mousePress(button->pushButton(), Qt::LeftButton);
        QCOMPARE(statuses.entries.size(), 1);
        QCOMPARE(statuses.entries.at(0).level, EStatusLevel::Warning);
        QCOMPARE(statuses.entries.at(0).text, QString("実装汁"));
        QCOMPARE(tree.topLevelItemCount(), 1);
    }

    // Module roots (and the plugin's own module) get the rules button with their Build.cs; the
    // plugin root gets the plugin button with its descriptor; other folders get none.
    void treePlacesButtons()
    {
        const QString uproject = openSample("buttons");
        const QString root = QFileInfo(uproject).path();
        const struct
        {
            QString folder;
            QString buildCs;
        } modules[] = {{"Source/SampleGame", "Source/SampleGame/SampleGame.Build.cs"},
                       {"Source/SampleGameEditor", "Source/SampleGameEditor/SampleGameEditor.Build.cs"},
                       {"Plugins/SampleTools/Source/SampleTools", "Plugins/SampleTools/Source/SampleTools/SampleTools.Build.cs"}};
        for (const auto& m : modules) {
            ItemL_SourceDirectory* row = folderRow(root + "/" + m.folder);
            QVERIFY2(hasButton(row), qPrintable(m.folder));
            QVERIFY(!row->pluginDescriptor);
            QCOMPARE(row->buildCsPath, root + "/" + m.buildCs);
        }
        ItemL_SourceDirectory* plugin = folderRow(root + "/Plugins/SampleTools");
        QVERIFY(hasButton(plugin));
        QVERIFY(plugin->pluginDescriptor);
        QCOMPARE(plugin->pluginDescriptor->FriendlyName, QString("Sample Tools"));
        for (const char* plain : {"Source", "Plugins", "Config", "Source/SampleGame/Public", "Plugins/SampleTools/Source"}) {
            ItemL_SourceDirectory* row = folderRow(root + "/" + QString(plain));
            QVERIFY2(row, qPrintable(plain));
            QVERIFY2(!hasButton(row), qPrintable(plain));
            QVERIFY2(!leftTree()->itemWidget(row, 0), qPrintable(plain));
        }
    }

    // Opening lays both trees out once: their rows are made apart and attached in one insert,
    // not row by row into the shown tree.
    void rowsAttachedInOneBatch()
    {
        QSignalSpy left(leftTree()->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy project(projectTree()->model(), &QAbstractItemModel::rowsInserted);
        openSample("batch");
        QCOMPARE(left.count(), 1);
        QCOMPARE(project.count(), 1);
        QVERIFY(combo("SampleGame", "Type"));
        QVERIFY(topNamed(projectTree(), "Module")->isExpanded());
    }

    // The project's folders are listed while the window keeps turning: a reopen that a timer
    // starts meanwhile waits for the rows being made, and the tree ends with one set of rows.
    void reopenDuringListingWaits()
    {
        const QString root = projects + "/wide";
        QMap<QString, QByteArray> files{{"wide.uproject", json("{ 'Modules': [ { 'Name': 'Wide' } ] }")},
                                        {"Source/Wide/Wide.Build.cs", "public class Wide : ModuleRules { }\n"}};
        for (int i = 0; i < 1500; ++i)
            files.insert(QStringLiteral("Source/Wide/Public/F%1/A.h").arg(i), "#pragma once\n");
        QVERIFY(writeTree(root, files));
        int reopens = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] {
            if (reopens++ == 0)
                App::emitApplyProject();
        });
        timer.start(0);
        UProjectFileUtility::openProject(root + "/wide.uproject");
        QTRY_VERIFY(reopens > 1);
        timer.stop();
        QTRY_VERIFY(folderRow(root + "/Source/Wide/Public/F1499"));
        QCoreApplication::processEvents();
        QTreeWidgetItem* publicRow = folderRow(root + "/Source/Wide/Public");
        QVERIFY(publicRow);
        QCOMPARE(publicRow->childCount(), 1500);
        int wideRows = 0;
        for (QTreeWidgetItemIterator it(leftTree()); *it; ++it)
            wideRows += (*it)->text(0) == "Wide" ? 1 : 0;
        QCOMPARE(wideRows, 1);
        QCOMPARE(topNamed(projectTree(), "Module")->child(0)->text(0), QString("Wide"));
    }

    // Pressing (before release) switches the right-hand view to the button's view for its row.
    void buttonsSwitchViewsOnPress()
    {
        const QString root = QFileInfo(openSample("press")).path();
        QWidget* rules = mainWindowInstance->rightView(EViewRType::ModuleRules);
        QVERIFY(rules);
        ItemL_SourceDirectory* module = folderRow(root + "/Source/SampleGameEditor");
        const QPoint moduleButton = buttonCentre(module);
        QVERIFY(!moduleButton.isNull());
        QTreeWidgetItem* selected = leftTree()->currentItem();
        QTest::mousePress(leftTree()->viewport(), Qt::LeftButton, {}, moduleButton);
        QVERIFY(rules->isVisibleTo(mainWindowInstance));
        QTest::mouseRelease(leftTree()->viewport(), Qt::LeftButton, {}, moduleButton);
        // The button leaves the selection alone and opens no editor.
        QCOMPARE(leftTree()->currentItem(), selected);
        for (const QLineEdit* editor : leftTree()->viewport()->findChildren<QLineEdit*>())
            QVERIFY(!editor->isVisible());

        ItemL_SourceDirectory* plugin = folderRow(root + "/Plugins/SampleTools");
        UIMainToolBar::setButtonMask(63);
        QVERIFY(pressButton(plugin));
        QVERIFY(pluginView()->isVisibleTo(mainWindowInstance));
        QVERIFY(!rules->isVisibleTo(mainWindowInstance));
        QCOMPARE(visibleToolBarButtons(), QStringList());
        QCOMPARE(tableOf(pluginView()->tree()),
                 QStringList({"FileVersion=3", "Version=2", "VersionName=1.1", "FriendlyName=Sample Tools",
                              "Description=ゲーム用の小さな関数ライブラリ", "Category=Samples", "CreatedBy=Kestrum",
                              "CreatedByURL=", "DocsURL=", "MarketplaceURL=", "SupportURL=", "EnabledByDefault=False",
                              "CanContainContent=True", "IsBetaVersion=True", "Installed=False",
                              "RequiresBuildPlatform=False"}));
    }

    // A broken .uplugin still gets its button; a second plugin's table replaces the first.
    void brokenPluginAndReplacement()
    {
        const QString uproject = openProject("broken", {
            {"broken.uproject", "{ \"FileVersion\": 3 }"},
            {"Plugins/Good/Good.uplugin", "{ \"FileVersion\": 3, \"Version\": 12, \"FriendlyName\": \"Good\", \"Installed\": true }"},
            {"Plugins/Bad/Bad.uplugin", "{ this is not json"},
        });
        const QString root = QFileInfo(uproject).path();
        ItemL_SourceDirectory* good = folderRow(root + "/Plugins/Good");
        ItemL_SourceDirectory* bad = folderRow(root + "/Plugins/Bad");
        QVERIFY(hasButton(bad));
        QVERIFY(pressButton(good));
        QVERIFY(tableOf(pluginView()->tree()).contains("Version=12"));
        QVERIFY(tableOf(pluginView()->tree()).contains("Installed=True"));
        QVERIFY(pressButton(bad));
        QCOMPARE(tableOf(pluginView()->tree()),
                 QStringList({"FileVersion=0", "Version=0", "VersionName=", "FriendlyName=", "Description=",
                              "Category=", "CreatedBy=", "CreatedByURL=", "DocsURL=", "MarketplaceURL=",
                              "SupportURL=", "EnabledByDefault=False", "CanContainContent=False",
                              "IsBetaVersion=False", "Installed=False", "RequiresBuildPlatform=False"}));
        // A row without descriptor leaves the table as it was.
        pluginView()->activate(folderRow(root + "/Config"));
        QCOMPARE(pluginView()->tree()->topLevelItem(3)->text(1), QString());
        QCOMPARE(pluginView()->tree()->topLevelItemCount(), 16);
    }

    // The descriptor as the tree shows it; building it writes nothing.
    void projectTreeShowsDescriptor()
    {
        const QString uproject = openSample("show");
        const auto before = snapshot(QFileInfo(uproject).path());
        QTreeWidget* tree = projectTree();
        QCOMPARE(topNamed(tree, "EngineAssociation")->text(1), QString("5.3"));
        QCOMPARE(topNamed(tree, "Description")->text(1), QString("Kestrum のお試し用プロジェクト"));
        QVERIFY(!topNamed(tree, "FileVersion"));
        QCOMPARE(combo("SampleGame", "Type")->currentText(), QString("Runtime"));
        QCOMPARE(combo("SampleGameEditor", "LoadingPhase")->currentText(), QString("PostEngineInit"));
        QCOMPARE(childNamed(childNamed(topNamed(tree, "Module"), "SampleGame"), "AdditionalDependencies")->text(1),
                 QString("Engine,CoreUObject"));
        QVERIFY(qobject_cast<QWidget*>(tree->itemWidget(topNamed(tree, "Plugins"), 1))->findChild<HClickableLabel*>("label_2"));
        QCOMPARE(pluginRow("EnhancedInput")->checkState(0), Qt::Checked);
        QCOMPARE(pluginRow("OnlineSubsystemSteam")->checkState(0), Qt::Unchecked);
        QCOMPARE(snapshot(QFileInfo(uproject).path()), before);
        QVERIFY(statuses.isEmpty());
    }

    void pluginRowTexts_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QString>("column1");
        QTest::addColumn<QString>("platforms");
        QTest::newRow("nothing") << "EnhancedInput" << "" << "";
        QTest::newRow("platforms only") << "OnlineSubsystemSteam" << "Win64,Linux" << "Win64;Linux";
        // The address's last part up to its last dot: none for an address without a dot there.
        QTest::newRow("marketplace without dot") << "SampleSkyPack" << "" << "";
        QTest::newRow("both") << "Both" << "pack Win64,Mac" << "Win64;Mac";
    }
    void pluginRowTexts()
    {
        QFETCH(QString, plugin);
        QFETCH(QString, column1);
        QFETCH(QString, platforms);
        openProject("texts", {{"texts.uproject", json("{ 'Plugins': [ "
"            { 'Name': 'EnhancedInput', 'Enabled': true }, "
"            { 'Name': 'OnlineSubsystemSteam', 'SupportedTargetPlatforms': ['Win64', 'Linux'] }, "
"            { 'Name': 'SampleSkyPack', 'MarketplaceURL': 'com.epicgames.launcher://ue/marketplace/product/sample-sky-pack' }, "
"            { 'Name': 'Both', 'MarketplaceURL': 'x://y/pack.html', 'SupportedTargetPlatforms': ['Win64', 'Mac'] } ] }")}});
        QTreeWidgetItem* row = pluginRow(plugin);
        QVERIFY(row);
        QCOMPARE(row->text(1), column1);
        QCOMPARE(childNamed(row, "SupportedTargetPlatforms")->text(1), platforms);
        QVERIFY(qobject_cast<UIItemColumnButton*>(projectTree()->itemWidget(row, 1)));
    }

    // A combo change stores exactly that field, in its place: unknown keys, an unknown host type
    // and the file's layout stay byte for byte.
    void comboSavesOneField()
    {
        const QByteArray original = json("{ 'FileVersion': 3, 'Extra': [1, 2], "
"            'Modules': [ { 'Name': 'A', 'Type': 'SomethingNew', 'LoadingPhase': 'Default', 'Custom': 'keep' }, "
"                         { 'Name': 'B', 'Type': 'Editor', 'LoadingPhase': 'Default' } ] }");
        const QString uproject = openProject("combo", {{"combo.uproject", original}});
        QCOMPARE(combo("A", "Type")->currentIndex(), -1);
        combo("B", "LoadingPhase")->setCurrentText("PostEngineInit");
        QVERIFY(hasStatus(EStatusLevel::Info, "プロジェクトを更新しました"));
        QByteArray expected = original;
        expected.replace(json("'Editor', 'LoadingPhase': 'Default'"), json("'Editor', 'LoadingPhase': 'PostEngineInit'"));
        QCOMPARE(fileBytes(uproject), expected);

        // The empty combo: picking a name stores it, and the next rebuild shows it.
        combo("A", "Type")->setCurrentText("Runtime");
        expected.replace(json("'SomethingNew'"), json("'Runtime'"));
        QCOMPARE(fileBytes(uproject), expected);
        App::emitApplyProject();
        QCOMPARE(combo("A", "Type")->currentText(), QString("Runtime"));
    }

    // One click in the view gives a one-place diff on files as the engine and hand edits leave
    // them: tabs or spaces, CR LF, no final line end, "Enabled" as text or number, unknown keys,
    // and a list written twice, which an edit elsewhere keeps and an edit of it refuses.
    void oneClickOnePlace_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("plugin"); // empty: a combo edit
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        const QByteArray engine = json("{\n\t'FileVersion': 3,\n\t'EngineAssociation': '5.3',\n\t'Modules': [\n\t\t{\n"
                                       "\t\t\t'Name': 'Game',\n\t\t\t'Type': 'Runtime',\n\t\t\t'LoadingPhase': 'Default',\n"
                                       "\t\t\t'PlatformAllowList': [\n\t\t\t\t'Win64'\n\t\t\t]\n\t\t}\n\t],\n\t'Plugins': [\n"
                                       "\t\t{\n\t\t\t'Name': 'Bridge',\n\t\t\t'Enabled': 'true'\n\t\t},\n"
                                       "\t\t{\n\t\t\t'Name': 'Water',\n\t\t\t'Enabled': 1,\n\t\t\t'Optional': true\n\t\t},\n"
                                       "\t\t{\n\t\t\t'Name': 'EOS',\n\t\t\t'Enabled': false\n\t\t}\n\t],\n"
                                       "\t'TargetPlatforms': [\n\t\t'Windows'\n\t]\n}");
        const QByteArray crlf = QByteArray(engine).replace("\n", "\r\n");
        const QByteArray spaces = QByteArray(engine).replace("\t", "    ") + "\n";
        const QByteArray twice = json("{\n\t'Modules': [ { 'Name': 'Game', 'Type': 'Runtime', 'LoadingPhase': 'Default' } ],\n"
                                      "\t'Plugins': [ { 'Name': 'Old', 'Enabled': true } ],\n"
                                      "\t'Plugins': [ { 'Name': 'New', 'Enabled': false } ]\n}");
        for (const auto& file : {qMakePair(QByteArray("tabs"), engine), qMakePair(QByteArray("CR LF"), crlf),
                                 qMakePair(QByteArray("spaces"), spaces)}) {
            QTest::newRow(file.first + " type") << file.second << "" << "Game" << "Type" << "Editor"
                                                << json("'Type': 'Runtime'") << json("'Type': 'Editor'");
            QTest::newRow(file.first + " phase") << file.second << "" << "Game" << "LoadingPhase" << "PostDefault"
                                                 << json("'LoadingPhase': 'Default'") << json("'LoadingPhase': 'PostDefault'");
            QTest::newRow(file.first + " enable") << file.second << "EOS" << "" << "" << ""
                                                  << json("'Enabled': false") << json("'Enabled': true");
        }
        QTest::newRow("list written twice, module edit") << twice << "" << "Game" << "Type" << "Editor"
                                                         << json("'Type': 'Runtime'") << json("'Type': 'Editor'");
        QTest::newRow("list written twice, plugin edit") << twice << "New" << "" << "" << "" << QByteArray() << QByteArray();
    }
    void oneClickOnePlace()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, plugin);
        QFETCH(QString, module);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        const QString uproject = openProject("oneplace", {{"oneplace.uproject", file}});
        if (plugin.isEmpty())
            combo(module, key)->setCurrentText(value);
        else
            pluginRow(plugin)->setCheckState(0, Qt::Checked);
        if (from.isEmpty()) { // refused with the reason; the box shows the file's value again
            QCOMPARE(fileBytes(uproject), file);
            QVERIFY(hasStatus(EStatusLevel::Error, "2 回"));
            QCOMPARE(pluginRow(plugin)->checkState(0), Qt::Unchecked);
            return;
        }
        QCOMPARE(file.count(from), 1);
        QCOMPARE(fileBytes(uproject), QByteArray(file).replace(from, to));
        QVERIFY(hasStatus(EStatusLevel::Info, "プロジェクトを更新しました"));
    }

    // A failed save shows the error and puts the control and the model back.
    void failedSavesRevert()
    {
        const QString uproject = openSample("fail");
        const QByteArray bytes = fileBytes(uproject);
        // Every save fails as on a full disk.
        FileSizeLimit full(16);
        QVERIFY(full.ok());
        ComboBoxItem* type = combo("SampleGame", "Type");
        type->setCurrentText("Editor");
        QVERIFY(hasStatus(EStatusLevel::Error, "プロジェクトを更新できませんでした"));
        QVERIFY(!hasStatus(EStatusLevel::Info, "プロジェクトを更新しました"));
        QCOMPARE(type->currentText(), QString("Runtime"));
        QCOMPARE(UProjectFileUtility::projectDescriptor()->Modules[0].Type, 0);

        statuses.clear();
        pluginRow("EnhancedInput")->setCheckState(0, Qt::Unchecked);
        QVERIFY(hasStatus(EStatusLevel::Error, "プロジェクトを更新できませんでした"));
        QCOMPARE(pluginRow("EnhancedInput")->checkState(0), Qt::Checked);
        QVERIFY(UProjectFileUtility::projectDescriptor()->Plugins[1].Enabled);

        auto* remove = qobject_cast<UIItemColumnButton*>(projectTree()->itemWidget(pluginRow("EnhancedInput"), 1));
        remove->pushButton()->click();
        QVERIFY(pluginRow("EnhancedInput"));
        QCOMPARE(UProjectFileUtility::projectDescriptor()->Plugins.size(), 5);
        QCOMPARE(UProjectFileUtility::projectDescriptor()->Plugins[1].Name, QString("EnhancedInput"));

        appSettings.unrealProjectFile_Plugins.clear();
        QTest::mouseClick(projectTree()->itemWidget(topNamed(projectTree(), "Plugins"), 1)->findChild<HClickableLabel*>("label_2"),
                          Qt::LeftButton);
        QCOMPARE(UProjectFileUtility::projectDescriptor()->Plugins.size(), 5);
        QVERIFY(!hasStatus(EStatusLevel::Info, "プロジェクトを更新しました"));
        QCOMPARE(fileBytes(uproject), bytes);
    }

    // Another program's change elsewhere in the file stays and the edit goes through; a change
    // of the same value is never written over, and the control goes back.
    void externalChangeIsKept()
    {
        const QString uproject = openSample("external");
        QByteArray external = fileBytes(uproject);
        external.replace("\"Category\": \"Samples\"", "\"Category\": \"changed in the editor\"");
        QVERIFY(writeTree(QFileInfo(uproject).path(), {{"SampleGame.uproject", external}}));
        combo("SampleGame", "LoadingPhase")->setCurrentText("PreDefault");
        QVERIFY(hasStatus(EStatusLevel::Info, "プロジェクトを更新しました"));
        QByteArray expected = external;
        expected.replace("\"LoadingPhase\": \"Default\"", "\"LoadingPhase\": \"PreDefault\"");
        QCOMPARE(fileBytes(uproject), expected);

        statuses.clear();
        QByteArray same = expected;
        same.replace("\"LoadingPhase\": \"PostEngineInit\"", "\"LoadingPhase\": \"PreLoadingScreen\"");
        QVERIFY(writeTree(QFileInfo(uproject).path(), {{"SampleGame.uproject", same}}));
        combo("SampleGameEditor", "LoadingPhase")->setCurrentText("Default");
        QCOMPARE(combo("SampleGameEditor", "LoadingPhase")->currentText(), QString("PostEngineInit"));
        QVERIFY(hasStatus(EStatusLevel::Error, "SampleGameEditor/LoadingPhase"));
        QCOMPARE(fileBytes(uproject), same);
        QVERIFY(!hasStatus(EStatusLevel::Info, "プロジェクトを更新しました"));
    }

    // The wheel over a value cell scrolls the tree and changes nothing.
    void wheelLeavesValueAlone()
    {
        const QString uproject = openSample("wheel");
        const QByteArray bytes = fileBytes(uproject);
        QTreeWidgetItem* type = valueRow("SampleGame", "Type");
        const QPoint centre = valueCell(type);
        QWidget* viewport = projectTree()->viewport();
        QWheelEvent wheel(QPointF(centre), QPointF(viewport->mapToGlobal(centre)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QCOMPARE(type->text(1), QString("Runtime"));
        QVERIFY(!projectTree()->itemWidget(type, 1));
        QCOMPARE(fileBytes(uproject), bytes);
    }

    // The check box sets Enabled of that reference and nothing else.
    void checkBoxSetsEnabled()
    {
        const QString uproject = openSample("check");
        QByteArray expected = fileBytes(uproject);
        pluginRow("OnlineSubsystemSteam")->setCheckState(0, Qt::Checked);
        expected.replace("\"Enabled\": false", "\"Enabled\": true");
        QCOMPARE(fileBytes(uproject), expected);
        QVERIFY(UProjectFileUtility::projectDescriptor()->Plugins[3].Enabled);
    }

    // The remove button takes the first reference of its name out of the file.
    void removePlugin()
    {
        const QString uproject = openProject("remove", {{"remove.uproject", json("{ 'Plugins': [ "
"            { 'Name': 'Twin', 'Enabled': true, 'MarketplaceURL': 'first' }, "
"            { 'Name': 'Other', 'Enabled': true }, "
"            { 'Name': 'Twin', 'Enabled': false, 'MarketplaceURL': 'second' } ] }")}});
        QTreeWidgetItem* second = topNamed(projectTree(), "Plugins")->child(2);
        auto* button = qobject_cast<UIItemColumnButton*>(projectTree()->itemWidget(second, 1));
        QCOMPARE(button->name(), QString("Twin"));
        QTest::mousePress(button->pushButton(), Qt::LeftButton);
        QCOMPARE(readJson(uproject)["Plugins"].toArray().size(), 3);
        QTest::mouseRelease(button->pushButton(), Qt::LeftButton);
        const QJsonArray plugins = readJson(uproject)["Plugins"].toArray();
        QCOMPARE(plugins.size(), 2);
        QCOMPARE(plugins[0].toObject()["Name"].toString(), QString("Other"));
        QCOMPARE(plugins[1].toObject()["MarketplaceURL"].toString(), QString("second"));
        // Rebuilt from the new list.
        QCOMPARE(topNamed(projectTree(), "Plugins")->childCount(), 2);
        QVERIFY(hasStatus(EStatusLevel::Info, "プロジェクトを更新しました"));
    }

    // Saving the preset writes nothing. Loading is refused while no preset (or an empty one) was
    // saved, and replaces the list only after the user agreed; entries the project already has
    // keep their text.
    void pluginPreset()
    {
        const QString uproject = openSample("preset");
        auto labels = [this](const char* name) {
            return projectTree()->itemWidget(topNamed(projectTree(), "Plugins"), 1)->findChild<HClickableLabel*>(name);
        };
        QStringList questions;
        QMessageBox::StandardButton answer = QMessageBox::No;
        setPromptHandler([&](QWidget* parent, const PromptRequest& request) {
            questions << request.text;
            return parent == mainWindowInstance ? answer : QMessageBox::Cancel;
        });
        const auto before = snapshot(QFileInfo(uproject).path());
        const QByteArray original = fileBytes(uproject);

        appSettings.unrealProjectFile_Plugins.clear();
        QTest::mouseClick(labels("label_2"), Qt::LeftButton);
        QVERIFY(hasStatus(EStatusLevel::Warning, "プリセット"));
        QVERIFY(questions.isEmpty());
        QCOMPARE(UProjectFileUtility::projectDescriptor()->Plugins.size(), 5);
        QCOMPARE(snapshot(QFileInfo(uproject).path()), before);

        QTest::mouseClick(labels("label"), Qt::LeftButton);
        QCOMPARE(snapshot(QFileInfo(uproject).path()), before);
        QCOMPARE(appSettings.unrealProjectFile_Plugins.size(), 5);

        // A preset without two of the plugins and with one more; the user first declines.
        appSettings.unrealProjectFile_Plugins.removeAt(4);
        appSettings.unrealProjectFile_Plugins.removeAt(2);
        appSettings.unrealProjectFile_Plugins.append(PluginReference{"Water", true});
        QTest::mouseClick(labels("label_2"), Qt::LeftButton);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions[0].contains("SampleTools, SampleSkyPack") && questions[0].contains("Water"), qPrintable(questions[0]));
        QCOMPARE(fileBytes(uproject), original);
        QCOMPARE(topNamed(projectTree(), "Plugins")->childCount(), 5);

        answer = QMessageBox::Yes;
        QTest::mouseClick(labels("label_2"), Qt::LeftButton);
        QCOMPARE(questions.size(), 2);
        QByteArray expected = original;
        expected.replace("\t\t{\n\t\t\t\"Name\": \"SampleTools\",\n\t\t\t\"Enabled\": true\n\t\t},\n", "");
        expected.replace("\t\t},\n\t\t{\n\t\t\t\"Name\": \"SampleSkyPack\",\n\t\t\t\"Enabled\": true,\n"
                         "\t\t\t\"MarketplaceURL\": \"com.epicgames.launcher://ue/marketplace/product/sample-sky-pack\",\n"
                         "\t\t\t\"Optional\": true\n\t\t}\n",
                         "\t\t},\n\t\t{\n\t\t\t\"Name\": \"Water\",\n\t\t\t\"Enabled\": true\n\t\t}\n");
        QCOMPARE(fileBytes(uproject), expected);
        QCOMPARE(topNamed(projectTree(), "Plugins")->childCount(), 4);
        setPromptHandler(unansweredPromptHandler());
    }

    // A project with a hundred modules: every row is there at once and every value cell shows its
    // value with no widget; a click on the last one opens its combo box, which saves the choice
    // and leaves the cell showing it.
    void largeProjectDrawsItsValues()
    {
        QByteArray modules;
        for (int i = 0; i < 100; ++i)
            modules += json(QStringLiteral("%1{ 'Name': 'M%2', 'Type': '%3', 'LoadingPhase': 'Default' }")
                                .arg(i ? "," : "").arg(i).arg(i % 2 ? "Editor" : "Runtime").toUtf8().constData());
        const QString uproject = openProject("large", {{"large.uproject", "{ \"Modules\": [" + modules + "] }"}});
        QCOMPARE(topNamed(projectTree(), "Module")->childCount(), 100);
        int widgets = 0;
        for (QTreeWidgetItemIterator it(projectTree()); *it; ++it)
            widgets += projectTree()->itemWidget(*it, 1) ? 1 : 0;
        QCOMPARE(widgets, 1); // the plugin group's preset links
        QCOMPARE(valueRow("M98", "Type")->text(1), QString("Runtime"));
        QCOMPARE(valueRow("M99", "Type")->text(1), QString("Editor"));

        ComboBoxItem* phase = combo("M99", "LoadingPhase");
        QVERIFY(phase);
        QCOMPARE(phase->currentText(), QString("Default"));
        phase->setCurrentText("PostDefault");
        QVERIFY(fileBytes(uproject).contains("{ \"Name\": \"M99\", \"Type\": \"Editor\", \"LoadingPhase\": \"PostDefault\" }"));
        QCOMPARE(UProjectFileUtility::projectDescriptor()->Modules[99].LoadingPhase, int(ELoadingPhase::PostDefault));
        QCOMPARE(valueRow("M99", "LoadingPhase")->text(1), QString("PostDefault"));
        // The keyboard: F2 on a value row opens its combo box with the list shown.
        projectTree()->setFocus();
        projectTree()->setCurrentItem(valueRow("M98", "Type"));
        QTest::keyClick(projectTree(), Qt::Key_F2);
        auto* byKey = qobject_cast<ComboBoxItem*>(projectTree()->itemWidget(valueRow("M98", "Type"), 1));
        QVERIFY(byKey);
        QVERIFY(byKey->view()->isVisible());
        byKey->hidePopup();
        QVERIFY(!projectTree()->itemWidget(valueRow("M99", "LoadingPhase"), 1));

        // A press on another value cell closes it; the cell shows the choice.
        QVERIFY(combo("M0", "Type"));
        QVERIFY(!projectTree()->itemWidget(valueRow("M99", "LoadingPhase"), 1));
        QCOMPARE(valueRow("M99", "LoadingPhase")->text(1), QString("PostDefault"));
    }

    // Project row: new target and module with target files in Source, else the C++ set-up.
    void projectMasks()
    {
        openSample("masks");
        UIMainWindow::showViewForItem(dynamic_cast<ItemL_Base*>(leftTree()->topLevelItem(0)));
        QCOMPARE(visibleToolBarButtons(), QStringList({"button_add_target", "button_add_module"}));
        openProject("nocode", {{"nocode.uproject", "{}"}});
        QCOMPARE(visibleToolBarButtons(), QStringList({"button_newcpp"}));
        QVERIFY(projectView()->isVisibleTo(mainWindowInstance));
        QCOMPARE(topNamed(projectTree(), "Module")->childCount(), 0);
        QCOMPARE(topNamed(projectTree(), "Plugins")->childCount(), 0);
    }
};

KESTRUM_TEST_MAIN_WITH(tst_ProjectViews, KestrumApp, setup.runner = execInsideRunningApp)

#include "tst_projectviews.moc"
