#include "core/App.h"
#include "core/AppSettings.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "editors/UIItemColumnButton.h"
#include "editors/UIItemColumnButton_ModuleRules.h"
#include "editors/UIItemColumnButton_Plugin.h"
#include "tools/UIToolPanel.h"
#include "runningapp.h"
#include "testmain.h"
#include "testutil.h"
#include "window/HFlatPushButton.h"
#include "window/IViewR.h"
#include "window/ItemL_Base.h"
#include "window/UIMainStatusBar.h"
#include "window/UIMainToolBar.h"
#include "window/UIMainWindow.h"
#include "window/UIViewL.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

// The real main window with every part the program registers, on a copy of SampleGame, clicked
// through as a user would: every kind of row and every column button must show a right-hand
// view that is not blank, of the right type, with exactly the toolbar buttons of its mask.

namespace {

enum Action { Select, PressButton };

// View types whose views are not built yet; their rows are left out of the walk over every row.
const QList<int> viewsNotYetBuilt = {};

QTreeWidget* leftTree()
{
    return treeViewInstance->findChild<QTreeWidget*>("treeWidget");
}

// A row by its texts from the top level down, joined with "/".
QTreeWidgetItem* rowAt(const QString& textPath)
{
    const QStringList texts = textPath.split('/');
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < leftTree()->topLevelItemCount() && !row; ++i) {
        if (leftTree()->topLevelItem(i)->text(0) == texts.first())
            row = leftTree()->topLevelItem(i);
    }
    for (int level = 1; row && level < texts.size(); ++level) {
        QTreeWidgetItem* parent = row;
        row = nullptr;
        for (int i = 0; i < parent->childCount() && !row; ++i) {
            if (parent->child(i)->text(0) == texts.at(level))
                row = parent->child(i);
        }
    }
    return row;
}

// The one visible right-hand view; null when none or more than one is visible.
QWidget* visibleView(int* type)
{
    QWidget* found = nullptr;
    for (int t = EViewRType::ProjectProperty; t <= EViewRType::ModuleRules; ++t) {
        QWidget* view = mainWindowInstance->rightView(t);
        if (view && view->isVisible()) {
            if (found)
                return nullptr;
            found = view;
            *type = t;
        }
    }
    return found;
}

// Not blank: it has a size, draws more than one colour, and a list or tree inside it has rows
// (unless it lists a folder without files).
QString blankness(QWidget* view, bool expectRows = true)
{
    if (view->width() < 50 || view->height() < 50)
        return QStringLiteral("no size");
    const QImage image = view->grab().toImage();
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 2) {
        for (int x = 0; x < image.width() && !varied; x += 2)
            varied = image.pixel(x, y) != image.pixel(0, 0);
    }
    if (!varied)
        return QStringLiteral("one colour");
    const QList<QAbstractItemView*> lists = view->findChildren<QAbstractItemView*>();
    if (lists.isEmpty() || !expectRows)
        return QString();
    for (QAbstractItemView* list : lists) {
        if (list->isVisible() && list->model() && list->model()->rowCount() > 0)
            return QString();
    }
    return QStringLiteral("no rows");
}

bool click(QTreeWidgetItem* row)
{
    leftTree()->scrollToItem(row);
    if (!QTest::qWaitFor([row] { return leftTree()->visualItemRect(row).isValid(); }))
        return false;
    const QRect rect = leftTree()->visualItemRect(row);
    QTest::mouseClick(leftTree()->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 8, rect.center().y()));
    return leftTree()->currentItem() == row;
}

bool pressButton(QTreeWidgetItem* row)
{
    auto* cell = qobject_cast<UIItemColumnButton*>(leftTree()->itemWidget(row, 0));
    if (!cell)
        return false;
    leftTree()->scrollToItem(row);
    QPushButton* button = cell->pushButton();
    if (!QTest::qWaitFor([button] { return button->isVisible() && button->width() > 0; }))
        return false;
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    return true;
}

// The settings the program starts with: none of them the default, so a page that shows the
// defaults fails.
const QStringList presetSettings{"/opt/ue/UnrealVersionSelector", "/opt/ue/Engine", "4", "2"};

QStringList settingsNow()
{
    return {appSettings.unrealVersionSelectorExePath, appSettings.enginePath, QString::number(appSettings.flag),
            QString::number(appSettings.outputEncoding)};
}

void writePresetSettings()
{
    appSettings.unrealVersionSelectorExePath = presetSettings.at(0);
    appSettings.enginePath = presetSettings.at(1);
    appSettings.flag = presetSettings.at(2).toInt();
    appSettings.outputEncoding = presetSettings.at(3).toInt();
    if (!saveSettingsFile())
        qFatal("cannot write the settings file");
}

// What a control shows, in one line: a check box as ☑ or ☐, a tree as its rows' texts in one
// column (a checkable row with its mark), a button as enabled or not.
QStringList shownState(QWidget* widget, int column = 0)
{
    auto mark = [](Qt::CheckState state) { return QString(state == Qt::Unchecked ? "☐" : "☑"); };
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        return {mark(box->checkState())};
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return {edit->text()};
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return {combo->currentText()};
    if (auto* label = qobject_cast<QLabel*>(widget))
        return {label->text()};
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return {button->isEnabled() ? "enabled" : "disabled"};
    QStringList rows;
    if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = tree->topLevelItem(i);
            const QVariant check = row->data(0, Qt::CheckStateRole);
            rows << (check.isValid() ? mark(Qt::CheckState(check.toInt())) + " " : QString()) + row->text(column);
        }
    }
    return rows;
}

// A caption bar button, clicked; true when its page is then the one shown.
bool showPage(EMainViewType page)
{
    static const char* const names[] = {"button_Project", "button_Tools", "button_Settings"};
    auto* button = mainWindowInstance->findChild<QAbstractButton*>(names[int(page)]);
    if (!button || !button->isVisible())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return mainWindowInstance->page(page)->isVisible() && appSettings.lastMainViewType == int(page);
}

QWidget* settingsControl(const char* name)
{
    return mainWindowInstance->page(EMainViewType::Settings)->findChild<QWidget*>(name);
}

// Selects all of a line edit's text and types over it, as a user does.
void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

} // namespace

class tst_WholeWindow : public QObject
{
    Q_OBJECT
    QString root;
    QMap<QString, QByteArray> before;

private slots:
    void initTestCase()
    {
        QVERIFY(mainWindowInstance && mainWindowInstance->isVisible());
        const QString uproject = copySampleGame(QDir::currentPath() + "/projects/SampleGame");
        root = QFileInfo(uproject).path();
        before = snapshot(root);
        UProjectFileUtility::openProject(uproject);
        QVERIFY(rowAt("SampleGame.uproject"));
    }

    // Opening and clicking through every row and button writes nothing.
    void cleanupTestCase() { QCOMPARE(snapshot(root), before); }

    // The caption's project button brings the project page back after every test.
    void cleanup() { QVERIFY(showPage(EMainViewType::Project)); }

    // Every registered view is a real right-hand view.
    void registeredViewsAreViews()
    {
        for (int t = EViewRType::ProjectProperty; t <= EViewRType::ModuleRules; ++t) {
            if (viewsNotYetBuilt.contains(t))
                continue;
            QVERIFY2(dynamic_cast<IViewR*>(mainWindowInstance->rightView(t)), qPrintable(QString::number(t)));
        }
    }

    // One line per kind of row or button: the row's texts, how it is used, the view type it
    // shows and the toolbar buttons of that view's mask.
    void rowShowsItsView_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("viewType");
        QTest::addColumn<QStringList>("buttons");
        const QStringList projectButtons{"button_add_target", "button_add_module"};
        const QStringList folderButtons{"button_add_cpp", "button_add_text"};
        QTest::newRow("project row") << "SampleGame.uproject" << int(Select) << 0 << projectButtons;
        QTest::newRow("TargetRules group") << "SampleGame.uproject/TargetRules" << int(Select) << 0 << projectButtons;
        QTest::newRow("module folder") << "Source/SampleGame" << int(Select) << 1 << folderButtons;
        QTest::newRow("sub-folder") << "Source/SampleGame/Public" << int(Select) << 1 << folderButtons;
        QTest::newRow("deeper sub-folder") << "Source/SampleGame/Public/Items" << int(Select) << 1 << folderButtons;
        QTest::newRow("plugin folder") << "Plugins/SampleTools" << int(Select) << 1 << folderButtons;
        QTest::newRow("plugin module folder") << "Plugins/SampleTools/Source/SampleTools" << int(Select) << 1 << folderButtons;
        QTest::newRow("Config") << "Config" << int(Select) << 1 << folderButtons;
        QTest::newRow("plugin button") << "Plugins/SampleTools" << int(PressButton) << 2 << QStringList();
        QTest::newRow("target row") << "SampleGame.uproject/TargetRules/SampleGameEditor" << int(Select) << 3 << QStringList();
        QTest::newRow("module button") << "Source/SampleGame" << int(PressButton) << 4 << QStringList{"button_add_depndency"};
        QTest::newRow("plugin module button") << "Plugins/SampleTools/Source/SampleTools" << int(PressButton) << 4
                                              << QStringList{"button_add_depndency"};
    }
    void rowShowsItsView()
    {
        QFETCH(QString, row);
        QFETCH(int, action);
        QFETCH(int, viewType);
        QFETCH(QStringList, buttons);
        QTreeWidgetItem* item = rowAt(row);
        QVERIFY2(item, qPrintable(row));
        // Start from another view, so the one asked for has to appear.
        UIMainToolBar::setButtonMask(63);
        QVERIFY(click(rowAt(viewType == 0 ? "Config" : "SampleGame.uproject")));
        QVERIFY(action == Select ? click(item) : pressButton(item));
        int shown = -1;
        QWidget* view = visibleView(&shown);
        QVERIFY2(view, "exactly one right-hand view is visible");
        QCOMPARE(shown, viewType);
        QTRY_COMPARE(blankness(view), QString());
        QCOMPARE(visibleToolBarButtons(), buttons);
    }

    // One line per page of the caption bar: only that page is shown, and it is not blank.
    void pageShows_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("tools page") << int(EMainViewType::Tools);
        QTest::newRow("settings page") << int(EMainViewType::Settings);
        QTest::newRow("project page") << int(EMainViewType::Project);
    }
    void pageShows()
    {
        QFETCH(int, page);
        QVERIFY(showPage(EMainViewType(page)));
        for (int other = int(EMainViewType::Project); other <= int(EMainViewType::Settings); ++other) {
            QWidget* widget = mainWindowInstance->page(EMainViewType(other));
            QVERIFY2(widget, qPrintable(QString::number(other)));
            QCOMPARE(widget->isVisible(), other == page);
        }
        QWidget* shown = mainWindowInstance->page(EMainViewType(page));
        QTRY_COMPARE(blankness(shown, false), QString());
    }

    // One line per tool of the tools page, chosen by a click in its list: only its panel shows,
    // not blank, with what SampleGame gives it. The buttons that write (削除, 適用) stay unpressed.
    void toolShows_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("folder colours") << 0 << "UIToolPathColor" << "treeWidget_2" << 0 << QStringList{"☐ /Game/Maps"};
        QTest::newRow("junk files") << 1 << "UIToolJunkRemove" << "treeWidget" << 2
                                    << QStringList{"☑ 1 ファイル", "☑ 2 ファイル", "☑ 0 ファイル", "☑ 2 ファイル"};
        QTest::newRow("class redirects") << 2 << "UIToolRedirecter" << "treeWidget" << 1
                                         << QStringList{"☑ /Script/SampleGame.SampleHero"};
        QTest::newRow("editor options") << 3 << "UIToolOptions" << "checkBox" << 0 << QStringList{"☐"};
    }
    void toolShows()
    {
        QFETCH(int, tool);
        QFETCH(QString, panel);
        QFETCH(QString, control);
        QFETCH(int, column);
        QFETCH(QStringList, shown);
        QVERIFY(showPage(EMainViewType::Tools));
        QWidget* page = mainWindowInstance->page(EMainViewType::Tools);
        // The page's own list (the panels have trees of the same name).
        auto* splitter = page->findChild<QSplitter*>("splitter", Qt::FindDirectChildrenOnly);
        QVERIFY(splitter);
        auto* listBox = splitter->findChild<QWidget*>("widget", Qt::FindDirectChildrenOnly);
        QVERIFY(listBox);
        auto* list = listBox->findChild<QTreeWidget*>("treeWidget", Qt::FindDirectChildrenOnly);
        QVERIFY(list && list->topLevelItemCount() == 4);
        // Start from another tool, so the one asked for has to appear.
        for (int t : {(tool + 1) % 4, tool}) {
            const QRect rect = list->visualItemRect(list->topLevelItem(t));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            QCOMPARE(appSettings.selectTool, t);
        }
        QWidget* shownPanel = nullptr;
        // The panel base has no meta-object of its own, so findChildren<UIToolPanel*> would
        // return every widget.
        QList<QWidget*> panels;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (dynamic_cast<UIToolPanel*>(w))
                panels << w;
        }
        QCOMPARE(panels.size(), 4);
        for (QWidget* p : panels) {
            const bool isIt = panel == p->metaObject()->className();
            QCOMPARE(p->isVisible(), isIt);
            if (isIt)
                shownPanel = p;
        }
        QVERIFY(shownPanel);
        QTRY_COMPARE(blankness(shownPanel), QString());
        QWidget* widget = shownPanel->findChild<QWidget*>(control);
        QVERIFY2(widget && widget->isVisible(), qPrintable(control));
        QCOMPARE(shownState(widget, column), shown);
    }

    // One line per control of the settings page: it shows the settings the program started with,
    // and showing them changes none.
    void settingsShown_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("shown");
        QTest::newRow("selector path") << "txtVersionSelector" << presetSettings.at(0);
        QTest::newRow("engine path") << "txtEnginePath" << presetSettings.at(1);
        QTest::newRow("auto generate (0x04)") << "checkBox_autoGenerate" << "☑";
        QTest::newRow("rename fix (0x08)") << "checkBox_RenameFix" << "☐";
        QTest::newRow("64-bit toolset (0x20)") << "checkBox_64bit" << "☐";
        QTest::newRow("encoding 2") << "comboBox_encoding" << "UTF-8 (BOM無し)";
        QTest::newRow("revision") << "label_version" << "Rev: 60";
        QTest::newRow("localize button, nothing to do here") << "buttonContextLocalize" << "disabled";
    }
    void settingsShown()
    {
        QFETCH(QString, control);
        QFETCH(QString, shown);
        QVERIFY(showPage(EMainViewType::Settings));
        QWidget* widget = settingsControl(qPrintable(control));
        QVERIFY2(widget && widget->isVisible(), qPrintable(control));
        QCOMPARE(shownState(widget), QStringList{shown});
        QCOMPARE(settingsNow(), presetSettings);
    }

    // A click on a check box sets its bit and only that; a second click clears it again.
    void settingsCheckBoxSetsItsBit()
    {
        QVERIFY(showPage(EMainViewType::Settings));
        auto* box = qobject_cast<QCheckBox*>(settingsControl("checkBox_RenameFix"));
        QVERIFY(box);
        // On the box itself: the widget may be wider than its text.
        const QPoint onTheBox(6, box->height() / 2);
        QTest::mouseClick(box, Qt::LeftButton, {}, onTheBox);
        QStringList expected = presetSettings;
        expected[2] = QString::number(0x04 | 0x08);
        QCOMPARE(settingsNow(), expected);
        QTest::mouseClick(box, Qt::LeftButton, {}, onTheBox);
        QCOMPARE(settingsNow(), presetSettings);
    }

    // Typing in the engine path sets the setting at once; the registry link finds no
    // registration here and changes nothing.
    void settingsEnginePathTyped()
    {
        QVERIFY(showPage(EMainViewType::Settings));
        auto* edit = qobject_cast<QLineEdit*>(settingsControl("txtEnginePath"));
        QVERIFY(edit);
        typeInto(edit, "/ue/Engine");
        QStringList expected = presetSettings;
        expected[1] = "/ue/Engine";
        QCOMPARE(settingsNow(), expected);
        typeInto(edit, presetSettings.at(1));
        QCOMPARE(settingsNow(), presetSettings);

        QTest::mouseClick(settingsControl("linkRegistry"), Qt::LeftButton);
        QCOMPARE(settingsNow(), presetSettings);
        QCOMPARE(shownState(settingsControl("txtVersionSelector")), QStringList{presetSettings.at(0)});
    }

    // The toolbar's generate button runs the selector typed on the settings page, with the
    // open project; a selector that is not there is named in the status line.
    void generateRunsTypedSelector()
    {
        const QString argsFile = testSandbox().path() + "/selector-args.txt";
        const QString script = testSandbox().path() + "/selector.sh";
        QVERIFY(writeTree(testSandbox().path(),
                          {{"selector.sh", QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(argsFile).toUtf8()}}));
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        auto exitCodes = std::make_shared<QList<int>>();
        UProjectFileUtility::onCompleteGenerateProject([exitCodes](int code) { exitCodes->append(code); });
        auto* generate = toolBarInstance->findChild<QToolButton*>("buttonGenerateProject");
        auto* status = statusBarInstance->findChild<QLabel*>("label_2");
        QVERIFY(generate && status);

        QVERIFY(showPage(EMainViewType::Project));
        QVERIFY(generate->isVisible() && generate->isEnabled());
        // Left of the menu arrow.
        QTest::mouseClick(generate, Qt::LeftButton, {}, QPoint(8, generate->height() / 2));
        QTRY_COMPARE(status->text(), "UnrealVersionSelector.exe が見つかりません。「設定」ページで指定してください: "
                                         + presetSettings.at(0));
        QVERIFY(exitCodes->isEmpty());

        QVERIFY(showPage(EMainViewType::Settings));
        auto* selector = qobject_cast<QLineEdit*>(settingsControl("txtVersionSelector"));
        QVERIFY(selector);
        typeInto(selector, script);
        QCOMPARE(appSettings.unrealVersionSelectorExePath, script);
        QVERIFY(showPage(EMainViewType::Project));
        QTest::mouseClick(generate, Qt::LeftButton, {}, QPoint(8, generate->height() / 2));
        QTRY_COMPARE(*exitCodes, QList<int>{0});
        QCOMPARE(QString::fromUtf8(fileBytes(argsFile)), QString("/projectfiles\n%1\n").arg(root + "/SampleGame.uproject"));

        QVERIFY(showPage(EMainViewType::Settings));
        typeInto(selector, presetSettings.at(0));
        QCOMPARE(settingsNow(), presetSettings);
    }

    // Every row and every column button of the tree, as the benchmark's "views" walks them.
    void everyRowShowsAView()
    {
        QList<QTreeWidgetItem*> rows;
        for (QTreeWidgetItemIterator it(leftTree()); *it; ++it)
            rows << *it;
        QVERIFY(rows.size() > 10);
        // A click on the row that is selected already changes nothing.
        leftTree()->clearSelection();
        for (QTreeWidgetItem* row : rows) {
            const int type = dynamic_cast<ItemL_Base*>(row)->viewType;
            if (!viewsNotYetBuilt.contains(type)) {
                QVERIFY2(click(row), qPrintable(row->text(0)));
                int shown = -1;
                QWidget* view = visibleView(&shown);
                QVERIFY2(view && shown == type, qPrintable(row->text(0)));
                const QString path = dynamic_cast<ItemBase*>(row)->path;
                const bool hasFiles = path.isEmpty() || !QDir(path).entryList(QDir::Files).isEmpty();
                QVERIFY2(blankness(view, hasFiles).isEmpty(), qPrintable(row->text(0) + ": " + blankness(view, hasFiles)));
            }
            QWidget* cell = leftTree()->itemWidget(row, 0);
            const int buttonType = dynamic_cast<UIItemColumnButton_ModuleRules*>(cell) ? int(EViewRType::ModuleRules)
                                   : dynamic_cast<UIItemColumnButton_Plugin*>(cell)   ? int(EViewRType::PluginProperty)
                                                                                      : -1;
            if (buttonType >= 0 && !viewsNotYetBuilt.contains(buttonType)) {
                QVERIFY(pressButton(row));
                int shown = -1;
                QWidget* view = visibleView(&shown);
                QVERIFY2(view && shown == buttonType, qPrintable(row->text(0)));
                QVERIFY2(blankness(view).isEmpty(), qPrintable(row->text(0) + ": " + blankness(view)));
            }
        }
    }

    // A sub-folder renamed in place by F2 and typing, in the real window: the folder moves, the
    // includes that found its headers follow, and the status line says so. On a copy of its own.
    void renameSubFolderByKeys()
    {
        const QString uproject = copySampleGame(QDir::currentPath() + "/projects/RenameCopy");
        const QString source = QFileInfo(uproject).path() + "/Source/SampleGame";
        // Leaving the project writes its save file: put it back as it was afterwards.
        const QString saveFile = root + "/SampleGame.kestrum";
        const bool hadSaveFile = QFileInfo::exists(saveFile);
        const QByteArray saved = hadSaveFile ? fileBytes(saveFile) : QByteArray();
        UProjectFileUtility::openProject(uproject);
        QTreeWidgetItem* row = rowAt("Source/SampleGame/Public/Items");
        QVERIFY(row);
        QVERIFY(click(row));
        QTest::keyClick(leftTree(), Qt::Key_F2);
        auto* line = leftTree()->viewport()->findChild<QLineEdit*>();
        QVERIFY(line);
        typeInto(line, "Pickups");
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(QFileInfo(source + "/Public/Pickups/SamplePickupComponent.h").isFile());
        QVERIFY(!QFileInfo::exists(source + "/Public/Items"));
        QVERIFY(fileBytes(source + "/Private/SampleCharacter.cpp").contains("#include \"Pickups/SamplePickupComponent.h\""));
        QVERIFY(fileBytes(source + "/Private/Items/SamplePickupComponent.cpp").contains("#include \"Pickups/SamplePickupComponent.h\""));
        UProjectFileUtility::openProject(root + "/SampleGame.uproject");
        QVERIFY(rowAt("SampleGame.uproject"));
        if (hadSaveFile)
            QVERIFY(writeTree(root, {{"SampleGame.kestrum", saved}}));
        else
            QFile::remove(saveFile);
    }
};

KESTRUM_TEST_MAIN_WITH(tst_WholeWindow, KestrumApp, setup.runner = execInsideRunningApp;
                       setup.beforeApplication = writePresetSettings)

#include "tst_wholewindow.moc"
