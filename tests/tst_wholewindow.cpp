#include "core/App.h"
#include "core/AppSettings.h"
#include "core/AutoSave.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "core/UserPrompt.h"
#include "editors/ItemR_File.h"
#include "editors/ItemR_MetaData.h"
#include "tools/UIToolRedirecter.h"
#include "editors/UIItemColumnButton.h"
#include "tools/UIToolPanel.h"
#include "dialoganswer.h"
#include "runningapp.h"
#include "testmain.h"
#include "testutil.h"
#include "window/CellTextTips.h"
#include "window/HFlatPushButton.h"
#include "window/HintFitter.h"
#include "window/HTreeWidget.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/IViewR.h"
#include "window/ItemL_Base.h"
#include "window/UIMainStatusBar.h"
#include "window/UIMainToolBar.h"
#include "window/UIMainWindow.h"
#include "window/UIViewL.h"

#include <functional>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QLayout>
#include <QSignalSpy>
#include <QScopeGuard>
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

// The folder a row of the tree stands for; empty when there is no such folder row.
QString pathOf(const QString& rowTexts)
{
    const auto* row = dynamic_cast<ItemL_SourceDirectory*>(rowAt(rowTexts));
    return row ? row->path : QString();
}

// The view a row's column button leads to; -1 when the row has none.
int buttonViewOf(QTreeWidgetItem* row)
{
    if (!HTreeWidget::rowButton(row))
        return -1;
    const auto* folder = dynamic_cast<ItemL_SourceDirectory*>(row);
    return folder && folder->pluginDescriptor ? int(EViewRType::PluginProperty) : int(EViewRType::ModuleRules);
}

// The button is drawn by the tree at the right end of the row: pressed there with the mouse.
bool pressButton(QTreeWidgetItem* row)
{
    auto* tree = qobject_cast<HTreeWidget*>(leftTree());
    if (!tree || !HTreeWidget::rowButton(row))
        return false;
    tree->scrollToItem(row);
    if (!QTest::qWaitFor([tree, row] { return !tree->rowButtonRect(row).isEmpty(); }))
        return false;
    const QPoint at = tree->rowButtonRect(row).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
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

// Stored on a screen larger than the test's: the start must fit it into this one.
const QPoint storedPos(300, 200);
const QSize storedSize(1920, 1080);

void writePresetSettings()
{
    copyTree(QStringLiteral(KESTRUM_SOURCE_DIR "/.template"), QDir::currentPath() + "/.template");
    appSettings.pos = storedPos;
    appSettings.size = storedSize;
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

// The status line's whole text (a long one is cut on the line and whole in its tooltip).
QString statusText()
{
    auto* label = statusBarInstance ? statusBarInstance->findChild<QLabel*>("label_2") : nullptr;
    if (!label || !label->isVisible())
        return QString();
    return label->toolTip().isEmpty() ? label->text() : label->toolTip();
}

QWidget* toolBarButton(const char* name)
{
    return toolBarInstance->findChild<QWidget*>(name);
}

// Clicks the generate button left of its menu arrow.
void clickGenerate()
{
    auto* generate = toolBarInstance->findChild<QToolButton*>("buttonGenerateProject");
    QTest::mouseClick(generate, Qt::LeftButton, {}, QPoint(8, generate->height() / 2));
}

// A small shell script in the sandbox, runnable.
QString writeScript(const QString& name, const QByteArray& text)
{
    const QString path = testSandbox().path() + "/" + name;
    if (!writeTree(testSandbox().path(), {{name, "#!/bin/sh\n" + text}}))
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// What a modal dialog showed while it was open, read by DialogAnswer's action.
struct DialogSeen
{
    QString focusName;
    QString fieldText;
    int comboIndex = -1;
    bool openAfterCreate = false;
    QString reason;
};

// A double click as the mouse makes it: press, release, press again as a double click, release.
void doubleClick(QTreeWidget* list, const QPoint& at)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// A double click may also have opened the name for editing: Escape leaves it unchanged.
void closeEditor(QTreeWidget* list)
{
    for (auto* editor : list->viewport()->findChildren<QLineEdit*>()) {
        if (editor->isVisible())
            QTest::keyClick(editor, Qt::Key_Escape);
    }
}

// The file row of the source-file list whose path ends so.
ItemR_File* fileRow(const QString& ending)
{
    auto* view = mainWindowInstance->rightView(EViewRType::SourceFiles);
    auto* list = view ? view->findChild<QTreeWidget*>("treeWidget") : nullptr;
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
        auto* row = dynamic_cast<ItemR_File*>(list->topLevelItem(i));
        if (row && row->path.endsWith(ending))
            return row;
    }
    return nullptr;
}

// The line edit the tree opened on a row for its new name; null while there is none.
QLineEdit* rowEditor(QTreeWidget* tree = leftTree())
{
    for (QLineEdit* edit : tree->viewport()->findChildren<QLineEdit*>()) {
        if (edit->isVisible())
            return edit;
    }
    return nullptr;
}

// The editors a tree has open on its rows.
int openEditors(QTreeWidget* tree)
{
    int open = 0;
    for (QLineEdit* edit : tree->viewport()->findChildren<QLineEdit*>())
        open += edit->isVisible() ? 1 : 0;
    return open;
}

// Qt's warnings while it lives, but for the offscreen platform's notes on what it cannot do.
class WarningLog
{
public:
    WarningLog()
    {
        current = this;
        previous = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (current && type == QtWarningMsg && !text.startsWith(QLatin1String("This plugin does not support")))
            current->lines << text;
        if (previous)
            previous(type, context, text);
    }
    static inline WarningLog* current = nullptr;
    static inline QtMessageHandler previous = nullptr;
};

// Types a new name into the open row editor as a user does (the old name is selected, so the
// typing replaces it) and confirms it with Enter.
bool typeRowName(const QString& name)
{
    QLineEdit* editor = nullptr;
    if (!QTest::qWaitFor([&editor] { return (editor = rowEditor()) != nullptr; }))
        return false;
    if (editor->selectedText() != editor->text())
        return false;
    QTest::keyClicks(editor, name);
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
}

// Opens the list's context menu at a point, as a right click does, and clicks the entry whose
// text starts so; false when the menu has none.
bool chooseFromContextMenu(QTreeWidget* list, const QPoint& at, const QString& entry)
{
    bool clicked = false;
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        picker.stop();
        for (QAction* action : menu->actions()) {
            if (!clicked && action->text().startsWith(entry)) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                clicked = true;
            }
        }
        if (menu->isVisible())
            menu->close();
    });
    picker.start(10);
    emit list->customContextMenuRequested(at);
    return clicked;
}

QTreeWidget* fileList()
{
    return mainWindowInstance->rightView(EViewRType::SourceFiles)->findChild<QTreeWidget*>("treeWidget");
}

QTreeWidget* specifierList()
{
    return mainWindowInstance->rightView(EViewRType::SourceFiles)->findChild<QTreeWidget*>("tree_src");
}

// The files the specifier list's rows were read from, each once; empty when it has no rows.
QStringList specifierFiles()
{
    QStringList files;
    for (int i = 0; i < specifierList()->topLevelItemCount(); ++i) {
        const auto* row = dynamic_cast<ItemR_MetaData*>(specifierList()->topLevelItem(i));
        const QString file = row ? row->filePath : QString("<not a specifier row>");
        if (!files.contains(file))
            files << file;
    }
    return files;
}

// Double-clicks a row of the specifier list and, once its dialog is open, lets answer work it
// (answer closes it). True when the dialog opened.
bool answerSpecifierDialog(QTreeWidgetItem* row, const std::function<void(QDialog*)>& answer)
{
    bool opened = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        opened = true;
        answer(dialog);
    });
    poll.start(10);
    specifierList()->scrollToItem(row);
    const QRect rect = specifierList()->visualItemRect(row);
    // A double-click is a click and then the second press.
    const QPoint at(rect.left() + 30, rect.center().y());
    QTest::mouseClick(specifierList()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(specifierList()->viewport(), Qt::LeftButton, {}, at);
    return QTest::qWaitFor([&opened] { return opened; });
}

// A click on a tool of the tools page's list, the page shown.
void chooseTool(int tool)
{
    QWidget* page = mainWindowInstance->page(EMainViewType::Tools);
    auto* splitter = page->findChild<QSplitter*>("splitter", Qt::FindDirectChildrenOnly);
    auto* listBox = splitter->findChild<QWidget*>("widget", Qt::FindDirectChildrenOnly);
    auto* tools = listBox->findChild<QTreeWidget*>("treeWidget", Qt::FindDirectChildrenOnly);
    QTest::mouseClick(tools->viewport(), Qt::LeftButton, {}, tools->visualItemRect(tools->topLevelItem(tool)).center());
}

// A click on the file's row in the source-file list, once the list shows it.
bool clickFile(const QString& name)
{
    QTreeWidget* files = fileList();
    if (!QTest::qWaitFor([&] { return !files->findItems(name, Qt::MatchExactly).isEmpty(); }))
        return false;
    QTreeWidgetItem* file = files->findItems(name, Qt::MatchExactly).first();
    files->scrollToItem(file);
    const QRect rect = files->visualItemRect(file);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 30, rect.center().y()));
    return files->currentItem() == file && file->isSelected();
}

// The module names the project view shows, in its order.
QStringList projectViewModules()
{
    auto* tree = mainWindowInstance->rightView(EViewRType::ProjectProperty)->findChild<QTreeWidget*>("treeWidget");
    QStringList names;
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) != "Module")
            continue;
        for (int m = 0; m < tree->topLevelItem(i)->childCount(); ++m)
            names << tree->topLevelItem(i)->child(m)->text(0);
    }
    return names;
}

// The module names the descriptor file holds, in its order.
QStringList descriptorModules(const QString& uproject)
{
    QStringList names;
    for (const QJsonValue& module : QJsonDocument::fromJson(fileBytes(uproject)).object().value("Modules").toArray())
        names << module.toObject().value("Name").toString();
    return names;
}

// The tooltip a hover at a point of the widget shows; empty when none shows.
QString tipAt(QWidget* widget, const QPoint& at)
{
    QHelpEvent hover(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &hover);
    const QString text = QTest::qWaitFor([] { return QToolTip::isVisible(); }) ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

// The rows of ink of an image: rows with a pixel of another colour than its top left one.
int inkRows(const QImage& image)
{
    int rows = 0;
    const QRgb ground = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != ground) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// A copy of the sample project opened for one test; the sample opens again afterwards and its
// save file is as it was (leaving a project writes its save file).
class OwnCopy
{
public:
    OwnCopy(const QString& sampleRoot, const QString& name)
        : sampleRoot(sampleRoot)
        , saveFile(sampleRoot + "/SampleGame.kestrum")
        , hadSaveFile(QFileInfo::exists(saveFile))
        , saved(hadSaveFile ? fileBytes(saveFile) : QByteArray())
    {
        uproject = copySampleGame(QDir::currentPath() + "/projects/" + name);
        dir = QFileInfo(uproject).path();
        UProjectFileUtility::openProject(uproject);
    }
    ~OwnCopy()
    {
        UProjectFileUtility::openProject(sampleRoot + "/SampleGame.uproject");
        if (hadSaveFile)
            writeTree(sampleRoot, {{"SampleGame.kestrum", saved}});
        else
            QFile::remove(saveFile);
    }
    OwnCopy(const OwnCopy&) = delete;
    OwnCopy& operator=(const OwnCopy&) = delete;

    QString uproject;
    QString dir;

private:
    QString sampleRoot;
    QString saveFile;
    bool hadSaveFile;
    QByteArray saved;
};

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

    // Opening and clicking through every row and button, then closing the window by its button
    // and the program's end, writes nothing into the project.
    void cleanupTestCase()
    {
        QVERIFY(showPage(EMainViewType::Project));
        auto* close = mainWindowInstance->findChild<QWidget*>("titile_close_button");
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!mainWindowInstance->isVisible());
        AutoSave::saveAtEnd();
        QCOMPARE(snapshot(root), before);
    }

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

    // The stored geometry was larger than this screen: the window was fitted into it, and the
    // caption's buttons, the toolbar's generate button and the status line lie on the screen.
    void largerStoredGeometryIsFitted()
    {
        const QRect screen = mainWindowInstance->screen()->availableGeometry();
        QVERIFY(storedSize.width() > screen.width() && storedSize.height() > screen.height());
        QVERIFY2(screen.contains(mainWindowInstance->frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4").arg(mainWindowInstance->x()).arg(mainWindowInstance->y())
                                .arg(mainWindowInstance->width()).arg(mainWindowInstance->height())));
        for (const char* name : {"button_ProjectOpen", "button_Project", "button_Tools", "button_Settings",
                                 "titile_min_button", "titile_close_button", "buttonGenerateProject", "button_Soulution",
                                 "statusbar"}) {
            auto* widget = mainWindowInstance->findChild<QWidget*>(name);
            QVERIFY2(widget && widget->isVisible(), name);
            const QRect onScreen(widget->mapToGlobal(QPoint(0, 0)), widget->size());
            QVERIFY2(screen.contains(onScreen) && widget->width() > 0, name);
        }
        // Shrunk to its icon, the generate button still says what it does.
        auto* generate = toolBarInstance->findChild<QToolButton*>("buttonGenerateProject");
        QCOMPARE(generate->toolTip(), QString("VisualStudioプロジェクトファイルを生成する"));
        // Its text is never cut: it is whole, or the icon stands alone and the tooltip says it.
        QTRY_VERIFY(generate->toolButtonStyle() == Qt::ToolButtonIconOnly
                    || generate->width() >= generate->sizeHint().width());
        QCOMPARE(tipAt(generate, generate->rect().center()), QString("VisualStudioプロジェクトファイルを生成する"));
        // Every view and page, reached by clicks, leaves the window on the screen.
        const QList<QPair<QString, int>> steps{{"SampleGame.uproject", Select},
                                              {"Source/SampleGame/Public", Select},
                                              {"Source/SampleGame", PressButton},
                                              {"SampleGame.uproject/TargetRules/SampleGameEditor", Select},
                                              {"Plugins/SampleTools", PressButton}};
        for (const auto& step : steps) {
            QTreeWidgetItem* row = rowAt(step.first);
            QVERIFY2(row && (step.second == Select ? click(row) : pressButton(row)), qPrintable(step.first));
            for (EMainViewType page : {EMainViewType::Tools, EMainViewType::Settings, EMainViewType::Project}) {
                QVERIFY(showPage(page));
                QApplication::processEvents();
                QVERIFY2(screen.contains(mainWindowInstance->frameGeometry()), qPrintable(step.first));
            }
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

    // At the size the window opens with, each right-hand view's own buttons leave the generate
    // button a label drawn whole (its whole text where there is room, else the short one), the
    // whole text its tooltip; the solution's name gives way instead, cut with its tooltip, and
    // every button lies inside the toolbar.
    void generateKeepsALabel_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("project view") << "SampleGame.uproject" << int(Select)
                                      << QStringList{"button_add_target", "button_add_module"};
        QTest::newRow("file view") << "Source/SampleGame/Public" << int(Select) << QStringList{"button_add_cpp", "button_add_text"};
        QTest::newRow("module rules view") << "Source/SampleGame" << int(PressButton) << QStringList{"button_add_depndency"};
        QTest::newRow("target rules view") << "SampleGame.uproject/TargetRules/SampleGameEditor" << int(Select) << QStringList();
    }
    void generateKeepsALabel()
    {
        QFETCH(QString, row);
        QFETCH(int, action);
        QFETCH(QStringList, buttons);
        QCOMPARE(mainWindowInstance->size(), QSize(800, 600));
        QTreeWidgetItem* item = rowAt(row);
        QVERIFY2(item && (action == Select ? click(item) : pressButton(item)), qPrintable(row));
        QCOMPARE(visibleToolBarButtons(), buttons);
        const QString whole = "VisualStudioプロジェクトファイルを生成する";
        auto* generate = toolBarInstance->findChild<QToolButton*>("buttonGenerateProject");
        QTRY_COMPARE(generate->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QVERIFY2(QStringList({whole, "VSファイル生成"}).contains(generate->text()), qPrintable(generate->text()));
        QTRY_VERIFY(generate->width() >= generate->sizeHint().width());
        QCOMPARE(generate->toolTip(), whole);
        // With no buttons of its own, the view leaves room for the whole text.
        if (buttons.isEmpty())
            QTRY_COMPARE(generate->text(), whole);
        for (QWidget* child : toolBarInstance->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                QVERIFY2(toolBarInstance->rect().contains(child->geometry()), qPrintable(child->objectName()));
        }
        auto* solution = toolBarInstance->findChild<HFlatPushButton*>("button_Soulution");
        QCOMPARE(solution->text(), QString("Solution is not exist"));
        if (solution->shownText() != solution->text()) {
            QVERIFY(solution->shownText().endsWith("…"));
            QCOMPARE(tipAt(solution, solution->rect().center()), solution->text());
        }
    }

    // At the size the window opens with, a name in a rule or descriptor view is whole where the
    // value column leaves room for it; a name that is cut shows its whole text as tooltip.
    void namesReadable_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("viewType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("whole");
        QTest::newRow("module rules, PCH setting") << "Source/SampleGame" << int(PressButton) << 4
                                                  << "PrivatePCHHeaderFileを使用する" << true;
        QTest::newRow("module rules, group") << "Source/SampleGame" << int(PressButton) << 4 << "Public 依存モジュール名" << true;
        QTest::newRow("target rules, module") << "SampleGame.uproject/TargetRules/SampleGameEditor" << int(Select) << 3
                                              << "SampleGameEditor" << true;
        QTest::newRow("descriptor, dependencies") << "SampleGame.uproject" << int(Select) << 0
                                                 << "AdditionalDependencies" << false;
        QTest::newRow("descriptor, plugin") << "SampleGame.uproject" << int(Select) << 0 << "OnlineSubsystemSteam" << false;
        QTest::newRow("file list, file name") << "Source/SampleGame/Public" << int(Select) << 1 << "SampleGameModeBase.h" << false;
    }
    void namesReadable()
    {
        QFETCH(QString, row);
        QFETCH(int, action);
        QFETCH(int, viewType);
        QFETCH(QString, name);
        QFETCH(bool, whole);
        QCOMPARE(mainWindowInstance->size(), QSize(800, 600));
        QTreeWidgetItem* item = rowAt(row);
        QVERIFY2(item && (action == Select ? click(item) : pressButton(item)), qPrintable(row));
        auto* tree = mainWindowInstance->rightView(viewType)->findChild<QTreeWidget*>("treeWidget");
        QVERIFY(tree);
        QTRY_VERIFY(tree->isVisible() && tree->viewport()->width() > 300);
        const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!found.isEmpty());
        tree->scrollToItem(found.first());
        QApplication::processEvents();
        const QRect rect = tree->visualItemRect(found.first());
        const QModelIndex index = tree->indexAt(QPoint(rect.left() + 2, rect.center().y()));
        QCOMPARE(index.data().toString(), name);
        if (whole)
            QTRY_VERIFY(!CellTextTips::isCut(tree, index));
        if (!CellTextTips::isCut(tree, index))
            return;
        QCOMPARE(tipAt(tree->viewport(), tree->visualRect(index).center()), name);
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
                                    << QStringList{"☑ 1 ファイル", "☑ 2 ファイル", "☑ 2 ファイル", "☑ 2 ファイル"};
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

    // The class redirects' old and new names share the list's width, so a long old name never
    // squeezes the new one; a name that is cut shows its whole text as tooltip.
    void redirectNamesReadable()
    {
        QVERIFY(showPage(EMainViewType::Tools));
        chooseTool(2);
        QWidget* page = mainWindowInstance->page(EMainViewType::Tools);
        QWidget* panel = nullptr;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (QString(w->metaObject()->className()) == "UIToolRedirecter")
                panel = w;
        }
        QVERIFY(panel && panel->isVisible());
        auto* list = panel->findChild<QTreeWidget*>("treeWidget");
        QVERIFY(list && list->topLevelItemCount() > 0);
        QTreeWidgetItem* row = list->topLevelItem(0);
        QVERIFY(row->text(1).startsWith("/Script/") && row->text(2).startsWith("/Script/"));
        QTRY_VERIFY(qAbs(list->columnWidth(1) - list->columnWidth(2)) <= 1);
        for (int column : {1, 2}) {
            const QRect rect = list->visualItemRect(row);
            const int x = list->header()->sectionViewportPosition(column) + 4;
            const QModelIndex index = list->indexAt(QPoint(x, rect.center().y()));
            QCOMPARE(index.data().toString(), row->text(column));
            if (!CellTextTips::isCut(list, index))
                continue;
            QCOMPARE(tipAt(list->viewport(), list->visualRect(index).center()), row->text(column));
        }
    }

    // The folder-colour tool's button for the actions a narrow panel has no room for is drawn
    // light on the dark toolbar, as the other buttons are, not dark grey.
    void folderColourOverflowIsPlain()
    {
        QVERIFY(showPage(EMainViewType::Tools));
        chooseTool(0);
        QWidget* page = mainWindowInstance->page(EMainViewType::Tools);
        QList<QToolButton*> overflows;
        for (QToolButton* button : page->findChildren<QToolButton*>("qt_toolbar_ext_button")) {
            if (button->isVisible())
                overflows << button;
        }
        // At 800x600 the target list's actions do not all fit.
        QVERIFY(!overflows.isEmpty());
        for (QToolButton* button : overflows) {
            const QImage glyph = button->icon().pixmap(16, 16).toImage();
            int lightest = 0;
            for (int y = 0; y < glyph.height(); ++y) {
                for (int x = 0; x < glyph.width(); ++x) {
                    const QColor pixel = glyph.pixelColor(x, y);
                    if (pixel.alpha() > 128)
                        lightest = qMax(lightest, pixel.lightness());
                }
            }
            QVERIFY2(lightest > 160, qPrintable(QString::number(lightest)));
        }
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

    // The engine field's hint, whose "～" comes from another font than its Latin letters, is drawn
    // whole in the empty field: the low line of "UE_4.27" and every descender included.
    void settingsHintIsWhole()
    {
        QVERIFY(showPage(EMainViewType::Settings));
        auto* edit = qobject_cast<QLineEdit*>(settingsControl("txtEnginePath"));
        QVERIFY(edit && edit->isVisible());
        const QString hint = edit->placeholderText();
        QCOMPARE(hint, QString("～Epic Games/UE_4.27/Engine"));
        {
            const QSignalBlocker quiet(edit);
            edit->clear();
        }
        const auto restore = qScopeGuard([edit, hint] {
            const QSignalBlocker quiet(edit);
            edit->setPlaceholderText(hint);
            edit->setText(presetSettings.at(1));
        });
        QApplication::processEvents();
        const QImage withHint = edit->grab().toImage();
        edit->setPlaceholderText(QString());
        const QImage without = edit->grab().toImage();
        QCOMPARE(withHint.size(), without.size());
        // The rows the hint changed, against the rows of ink of the same text drawn uncut.
        int hintRows = 0;
        for (int y = 0; y < withHint.height(); ++y) {
            for (int x = 0; x < withHint.width(); ++x) {
                if (withHint.pixel(x, y) != without.pixel(x, y)) {
                    ++hintRows;
                    break;
                }
            }
        }
        QImage whole(withHint.width(), 4 * withHint.height(), withHint.format());
        whole.fill(without.pixel(without.width() / 2, without.height() / 2));
        {
            QPainter painter(&whole);
            painter.setFont(edit->font());
            painter.setPen(HintFitter::hintColor(edit));
            painter.drawText(whole.rect(), Qt::AlignLeft | Qt::AlignVCenter, hint);
        }
        QVERIFY(hintRows > 0);
        QCOMPARE(hintRows, inkRows(whole));
        QCOMPARE(settingsNow(), presetSettings);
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
        QTRY_COMPARE(statusText(), "UnrealVersionSelector.exe が見つかりません。「設定」ページで指定してください: "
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
                QTRY_VERIFY2(blankness(view, hasFiles).isEmpty(), qPrintable(row->text(0) + ": " + blankness(view, hasFiles)));
            }
            const int buttonType = buttonViewOf(row);
            if (buttonType >= 0 && !viewsNotYetBuilt.contains(buttonType)) {
                QVERIFY(pressButton(row));
                int shown = -1;
                QWidget* view = visibleView(&shown);
                QVERIFY2(view && shown == buttonType, qPrintable(row->text(0)));
                QTRY_VERIFY2(blankness(view).isEmpty(), qPrintable(row->text(0) + ": " + blankness(view)));
            }
        }
    }
    // Generation shows that it runs (status line, busy cursor on the button), refuses a second
    // run meanwhile, and says how it ended: a failure with its exit code and the program's output.
    void generationSaysWhatHappened()
    {
        QList<PromptRequest> prompts;
        const PromptHandler previous = setPromptHandler([&prompts](QWidget*, const PromptRequest& request) {
            prompts << request;
            return QMessageBox::Ok;
        });
        const QString release = testSandbox().path() + "/release-selector";
        QFile::remove(release);
        const QString failing = writeScript("failing-selector.sh",
            QString("n=0\nwhile [ ! -e '%1' ] && [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done\n"
                    "echo 'Generating project files...'\n"
                    "echo 'ERROR: engine 5.9 is not installed' >&2\nexit 3\n").arg(release).toUtf8());
        const QString succeeding = writeScript("succeeding-selector.sh", "echo 'done'\nexit 0\n");
        QVERIFY(!failing.isEmpty() && !succeeding.isEmpty());
        auto* generate = toolBarInstance->findChild<QToolButton*>("buttonGenerateProject");
        auto* selector = qobject_cast<QLineEdit*>(settingsControl("txtVersionSelector"));
        QVERIFY(generate && selector);

        QVERIFY(showPage(EMainViewType::Settings));
        typeInto(selector, failing);
        QVERIFY(showPage(EMainViewType::Project));
        clickGenerate();
        QCOMPARE(statusText(), QString("プロジェクトファイルを生成しています…"));
        QVERIFY(generate->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(generate->cursor().shape(), Qt::BusyCursor);
        clickGenerate();
        QCOMPARE(statusText(), QString("プロジェクトファイルを生成しています。終わるまでお待ちください"));

        QVERIFY(writeTree(testSandbox().path(), {{"release-selector", ""}}));
        QTRY_VERIFY_WITH_TIMEOUT(statusText().contains("終了コード 3"), 10000);
        QVERIFY(!generate->testAttribute(Qt::WA_SetCursor));
        QTRY_COMPARE(prompts.size(), 1);
        QCOMPARE(prompts.at(0).icon, QMessageBox::Critical);
        QVERIFY2(prompts.at(0).text.contains("終了コード 3") && prompts.at(0).text.contains("ERROR: engine 5.9 is not installed")
                     && prompts.at(0).text.contains("Generating project files..."),
                 qPrintable(prompts.at(0).text));

        QVERIFY(showPage(EMainViewType::Settings));
        typeInto(selector, succeeding);
        QVERIFY(showPage(EMainViewType::Project));
        clickGenerate();
        QTRY_COMPARE_WITH_TIMEOUT(statusText(), QString("プロジェクトファイルを生成しました: SampleGame"), 10000);
        QVERIFY(!generate->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(prompts.size(), 1);

        setPromptHandler(previous);
        QVERIFY(showPage(EMainViewType::Settings));
        typeInto(selector, presetSettings.at(0));
        QCOMPARE(settingsNow(), presetSettings);
    }

    // "新規ターゲット" and "新規C++クラス" open with the focus on the name: what is typed goes
    // there, and the type or parent class stays as it was.
    void dialogsOpenOnTheName_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("combo");
        QTest::newRow("new target") << "SampleGame.uproject" << "button_add_target" << "lineEdit" << "comboBox";
        QTest::newRow("new C++ class") << "Source/SampleGame/Public" << "button_add_cpp" << "textBox_fileName"
                                       << "comboBox_addCpp";
        QTest::newRow("new module") << "SampleGame.uproject" << "button_add_module" << "lineEdit" << "comboBox";
    }
    void dialogsOpenOnTheName()
    {
        QFETCH(QString, row);
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, combo);
        QVERIFY(click(rowAt(row)));
        DialogSeen seen;
        {
            DialogAnswer<QDialog> answer([&](QDialog* dialog) {
                // The widget that holds the focus while the dialog is the active window.
                QWidget* focus = dialog->focusWidget();
                seen.focusName = focus ? focus->objectName() : QString();
                if (focus)
                    QTest::keyClicks(focus, "Zq");
                seen.fieldText = dialog->findChild<QLineEdit*>(field)->text();
                seen.comboIndex = dialog->findChild<QComboBox*>(combo)->currentIndex();
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
            QTest::mouseClick(toolBarButton(qPrintable(button)), Qt::LeftButton);
            QVERIFY(answer.opened);
        }
        QCOMPARE(seen.focusName, field);
        QCOMPARE(seen.fieldText, QString("Zq"));
        QCOMPARE(seen.comboIndex, 0);
    }

    // A name the creation refuses keeps the dialog open, the name as typed, and the reason
    // beside it; no message box, nothing written (the snapshot at the end checks that).
    void refusedNameKeepsTheDialog_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("class that exists") << "Source/SampleGame/Public" << "button_add_cpp" << "textBox_fileName"
                                           << "SampleCharacter" << "ファイルが既にあります";
        QTest::newRow("empty module name") << "SampleGame.uproject" << "button_add_module" << "lineEdit" << ""
                                           << "モジュール名を入力してください";
        QTest::newRow("target in other letter case") << "SampleGame.uproject" << "button_add_target" << "lineEdit"
                                                     << "samplegame" << "ターゲットは既にあります";
    }
    void refusedNameKeepsTheDialog()
    {
        QFETCH(QString, row);
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        QList<PromptRequest> prompts;
        const PromptHandler previous = setPromptHandler([&prompts](QWidget*, const PromptRequest& request) {
            prompts << request;
            return QMessageBox::Ok;
        });
        QVERIFY(click(rowAt(row)));
        DialogSeen seen;
        {
            DialogAnswer<QDialog> answer([&](QDialog* dialog) {
                auto* edit = dialog->findChild<QLineEdit*>(field);
                QTest::keyClicks(edit, typed);
                QTest::mouseClick(dialog->findChild<QPushButton*>("pushButton"), Qt::LeftButton);
                seen.openAfterCreate = dialog->isVisible() && dialog->result() != QDialog::Accepted;
                seen.fieldText = edit->text();
                auto* label = dialog->findChild<QLabel*>("labelError");
                seen.reason = label && label->isVisible() ? label->text() : QString();
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
            QTest::mouseClick(toolBarButton(qPrintable(button)), Qt::LeftButton);
            QVERIFY(answer.opened);
        }
        setPromptHandler(previous);
        QVERIFY(seen.openAfterCreate);
        QCOMPARE(seen.fieldText, typed);
        QVERIFY2(seen.reason.contains(reason), qPrintable(seen.reason));
        QCOMPARE(prompts.size(), 0);
    }

    // F5 reopens the project and says so.
    void refreshKeySaysWhatItDid()
    {
        QVERIFY(click(rowAt("Config")));
        QSignalSpy applied(appInstance, &App::signal_applyProject);
        mainWindowInstance->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mainWindowInstance));
        QTest::keyClick(leftTree(), Qt::Key_F5);
        QCOMPARE(applied.count(), 1);
        QCOMPARE(statusText(), "最新の情報に更新しました: " + root + "/SampleGame.uproject");
        QVERIFY(rowAt("Source/SampleGame"));
        // Reopening wrote the per-project save file, which SampleGame did not have: it goes again,
        // so the end of the run still finds the project as it was.
        if (!before.contains("SampleGame.kestrum"))
            QFile::remove(root + "/SampleGame.kestrum");
    }

    // A double click on a file the desktop has no program for says why nothing opened; with one,
    // the file is handed to it and nothing is said.
    void doubleClickWithoutAProgram()
    {
        QVERIFY(click(rowAt("Source/SampleGame/Public")));
        QTRY_VERIFY(fileRow("/SampleCharacter.h"));
        ItemR_File* row = fileRow("/SampleCharacter.h");
        QTreeWidget* list = row->treeWidget();
        list->scrollToItem(row);
        const QPoint at = list->visualItemRect(row).center();
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler("file", &recorder, "noProgramForThis");
        doubleClick(list, at);
        QDesktopServices::unsetUrlHandler("file");
        QVERIFY2(statusText().contains("プログラムが設定されていません") && statusText().contains(root),
                 qPrintable(statusText()));
        closeEditor(list);

        UIMainStatusBar::showInfo(QString(), 5000);
        QDesktopServices::setUrlHandler("file", &recorder, "open");
        doubleClick(list, at);
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(row->path)});
        QCOMPARE(statusText(), QString());
        closeEditor(list);
    }

    // "インクルードパスをコピー", chosen with a click in the file's context menu, copies the line
    // and says so.
    void copyIncludePathSaysSo()
    {
        QVERIFY(click(rowAt("Source/SampleGame/Public/Items")));
        QTRY_VERIFY(fileRow(".h"));
        ItemR_File* row = fileRow(".h");
        QTreeWidget* list = row->treeWidget();
        const QPoint at = list->visualItemRect(row).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QGuiApplication::clipboard()->clear();
        QVERIFY(chooseFromContextMenu(list, at, "インクルードパスをコピー"));
        const QString line = "#include \"Items/" + QFileInfo(row->path).fileName() + "\"";
        QCOMPARE(QGuiApplication::clipboard()->text(), line);
        QCOMPARE(statusText(), "クリップボードにコピーしました: " + line);
    }

    // The crash-report rule counts the files the engine writes into each report's own folder.
    void crashRuleCountsReportFolders()
    {
        QVERIFY(showPage(EMainViewType::Tools));
        QWidget* page = mainWindowInstance->page(EMainViewType::Tools);
        chooseTool(1);
        QWidget* panel = page->findChild<QWidget*>("UIToolJunkRemove");
        QVERIFY(panel && panel->isVisible());
        auto* table = panel->findChild<QTreeWidget*>("treeWidget");
        QTRY_COMPARE(table->topLevelItemCount(), 4);
        QTreeWidgetItem* crashes = table->topLevelItem(2);
        QCOMPARE(crashes->text(0), QString("./Saved/Crashes"));
        const QDir report(root + "/Saved/Crashes/UECC-Windows-3F2A9C7E4B1D8E6F0A1B2C3D4E5F6071_0000");
        QCOMPARE(report.entryList(QDir::Files).size(), 2);
        QCOMPARE(crashes->text(2), QString("2 ファイル"));
    }


    // Renames as a user starts them, on a copy of their own: F2 on a module row (a row with a
    // column button), and a click on the selected row of a sub-folder; the name typed, Enter.
    void renameByKeysAndClicks()
    {
        const QString uproject = copySampleGame(QDir::currentPath() + "/projects/Renamed");
        const QString dir = QFileInfo(uproject).path();
        // Leaving the project writes its save file, which the sample's copy had none of.
        const QString saveFile = root + "/SampleGame.kestrum";
        const bool hadSaveFile = QFileInfo::exists(saveFile);
        UProjectFileUtility::openProject(uproject);
        const auto backToSample = qScopeGuard([this, saveFile, hadSaveFile] {
            UProjectFileUtility::openProject(root + "/SampleGame.uproject");
            if (!hadSaveFile)
                QFile::remove(saveFile);
        });
        QTreeWidgetItem* projectRow = rowAt("SampleGame.uproject");
        QTreeWidgetItem* configRow = rowAt("Config");

        QTreeWidgetItem* module = rowAt("Source/SampleGameEditor");
        QVERIFY(module && buttonViewOf(module) == EViewRType::ModuleRules);
        QVERIFY(click(module));
        QTest::keyClick(leftTree(), Qt::Key_F2);
        QVERIFY(typeRowName("ToolsEditor"));

        QTRY_VERIFY(QFileInfo(dir + "/Source/ToolsEditor/ToolsEditor.Build.cs").isFile());
        QVERIFY(!QFileInfo::exists(dir + "/Source/SampleGameEditor"));
        const QString rules = QString::fromUtf8(fileBytes(dir + "/Source/ToolsEditor/ToolsEditor.Build.cs"));
        QVERIFY(rules.contains("public class ToolsEditor : ModuleRules"));
        QVERIFY(rules.contains("public ToolsEditor(ReadOnlyTargetRules Target)"));
        QVERIFY(fileBytes(dir + "/Source/ToolsEditor/ToolsEditor.cpp").contains("#include \"ToolsEditor.h\""));
        QVERIFY(fileBytes(dir + "/Source/SampleGameEditor.Target.cs").contains("\"ToolsEditor\""));
        // The rows below the renamed one name the new folder once the edit is over.
        QTRY_COMPARE(pathOf("Source/ToolsEditor/Public"), dir + "/Source/ToolsEditor/Public");
        QVERIFY(!rowAt("Source/SampleGameEditor"));
        auto* renamed = dynamic_cast<ItemL_SourceDirectory*>(rowAt("Source/ToolsEditor"));
        QCOMPARE(renamed->path, dir + "/Source/ToolsEditor");
        QCOMPARE(leftTree()->currentItem(), static_cast<QTreeWidgetItem*>(renamed));
        // Only the renamed branch is made again: the other rows stay the rows they were.
        QCOMPARE(rowAt("SampleGame.uproject"), projectRow);
        QCOMPARE(rowAt("Config"), configRow);
        // The button leads to the rules under their new name.
        QVERIFY(pressButton(renamed));
        int shown = -1;
        QVERIFY(visibleView(&shown) && shown == EViewRType::ModuleRules);
        QCOMPARE(renamed->buildCsPath, dir + "/Source/ToolsEditor/ToolsEditor.Build.cs");

        // A click on the row that is selected already opens its editor too, on a module row
        // with its button as on any folder row.
        QCoreApplication::processEvents();
        QVERIFY(click(renamed));
        QVERIFY(click(renamed));
        QVERIFY(typeRowName("EdTools"));
        QTRY_VERIFY(QFileInfo(dir + "/Source/EdTools/EdTools.Build.cs").isFile());
        QTRY_COMPARE(pathOf("Source/EdTools/Public"), dir + "/Source/EdTools/Public");
        QVERIFY(fileBytes(dir + "/Source/EdTools/EdTools.cpp").contains("#include \"EdTools.h\""));

        QTreeWidgetItem* items = rowAt("Source/SampleGame/Public/Items");
        QVERIFY(items);
        QVERIFY(click(items));
        QVERIFY(!rowEditor());
        QVERIFY(click(items));
        QVERIFY(typeRowName("Gear"));
        QTRY_VERIFY(QFileInfo(dir + "/Source/SampleGame/Public/Gear/SamplePickupComponent.h").isFile());
        QVERIFY(fileBytes(dir + "/Source/SampleGame/Private/SampleCharacter.cpp").contains("#include \"Gear/SamplePickupComponent.h\""));
        QTRY_COMPARE(pathOf("Source/SampleGame/Public/Gear"), dir + "/Source/SampleGame/Public/Gear");
        QVERIFY(!rowAt("Source/SampleGame/Public/Items"));
        QVERIFY(rowAt("Source/SampleGame/Private/Items"));

        // F2 on a plugin's module row renames its folder only: the module keeps its name, which
        // the .uplugin, its rule file and its IMPLEMENT_MODULE line go on naming.
        const QString tools = dir + "/Plugins/SampleTools";
        const QByteArray uplugin = fileBytes(tools + "/SampleTools.uplugin");
        const QByteArray toolsCpp = fileBytes(tools + "/Source/SampleTools/Private/SampleTools.cpp");
        QCoreApplication::processEvents();
        QTreeWidgetItem* toolsModule = rowAt("Plugins/SampleTools/Source/SampleTools");
        QVERIFY(toolsModule);
        QVERIFY(click(toolsModule));
        QTest::keyClick(leftTree(), Qt::Key_F2);
        QVERIFY(typeRowName("Kit"));
        QTRY_VERIFY(QFileInfo(tools + "/Source/Kit/SampleTools.Build.cs").isFile());
        QCOMPARE(fileBytes(tools + "/SampleTools.uplugin"), uplugin);
        QCOMPARE(fileBytes(tools + "/Source/Kit/Private/SampleTools.cpp"), toolsCpp);

        // F2 on a plugin's Source folder: the build finds the plugin's modules by that name, so
        // the rename is refused and the status line says why.
        QCoreApplication::processEvents();
        QTreeWidgetItem* pluginSource = rowAt("Plugins/SampleTools/Source");
        QVERIFY(pluginSource);
        QVERIFY(click(pluginSource));
        QTest::keyClick(leftTree(), Qt::Key_F2);
        QVERIFY(typeRowName("Src"));
        auto* status = statusBarInstance->findChild<QLabel*>("label_2");
        QTRY_VERIFY2(status->text().contains("Source フォルダの名前で探す") || status->toolTip().contains("Source フォルダの名前で探す"),
                     qPrintable(status->text()));
        QVERIFY(QFileInfo(tools + "/Source/Kit/SampleTools.Build.cs").isFile());
        QVERIFY(!QFileInfo::exists(tools + "/Src"));
        QTRY_COMPARE(rowAt("Plugins/SampleTools/Source")->text(0), QString("Source"));

        // F5 shows a folder made outside the program; the selected row stays selected. (The
        // rows of the rename are made again once its edit is over: let that happen first.)
        QCoreApplication::processEvents();
        QVERIFY(QDir().mkpath(dir + "/Source/SampleGame/Public/Gear/Made"));
        QVERIFY(click(rowAt("Source/SampleGame/Public")));
        // F5 is a shortcut of the active window; a popup before may have taken that away.
        mainWindowInstance->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mainWindowInstance));
        QTest::keyClick(mainWindowInstance, Qt::Key_F5);
        QTRY_VERIFY(rowAt("Source/SampleGame/Public/Gear/Made"));
        QCOMPARE(HTreeWidget::itemPathKey(leftTree()->currentItem()), QString("Source##SampleGame##Public"));
    }

    // F2 on a module row whose folder is not named after its module (Programs/MyModule holding
    // MyModuleTests.Build.cs): the folder is renamed as a folder, the module keeps its name and
    // the status line says so.
    void renameModuleRowNamedOtherwise()
    {
        OwnCopy copy(root, "ModuleNamedOtherwise");
        const QByteArray rules = "public class MyModuleTests : ModuleRules\n{\n\tpublic MyModuleTests(ReadOnlyTargetRules Target) : base(Target) {}\n}\n";
        const QByteArray code = "#include \"Modules/ModuleManager.h\"\nIMPLEMENT_MODULE(FDefaultModuleImpl, MyModuleTests);\n";
        QVERIFY(writeTree(copy.dir, {{"Source/Programs/MyModule/MyModuleTests.Build.cs", rules},
                                     {"Source/Programs/MyModule/Private/MyModuleTests.cpp", code}}));
        UProjectFileUtility::openProject(copy.uproject);
        const QByteArray descriptor = fileBytes(copy.uproject);

        QTreeWidgetItem* module = rowAt("Source/MyModule");
        QVERIFY(module);
        QVERIFY(click(module));
        QTest::keyClick(leftTree(), Qt::Key_F2);
        QVERIFY(typeRowName("MyModuleSuite"));
        QTRY_VERIFY(QFileInfo(copy.dir + "/Source/Programs/MyModuleSuite/MyModuleTests.Build.cs").isFile());
        QVERIFY(!QFileInfo::exists(copy.dir + "/Source/Programs/MyModule"));
        QCOMPARE(fileBytes(copy.dir + "/Source/Programs/MyModuleSuite/MyModuleTests.Build.cs"), rules);
        QCOMPARE(fileBytes(copy.dir + "/Source/Programs/MyModuleSuite/Private/MyModuleTests.cpp"), code);
        QCOMPARE(fileBytes(copy.uproject), descriptor);
        QTRY_VERIFY2(statusText().contains("フォルダ名がモジュール名（MyModuleTests）と異なるため、フォルダ名だけを変更しました"),
                     qPrintable(statusText()));
        // The rows below name the new folder once the edit is over.
        QTRY_COMPARE(pathOf("Source/MyModuleSuite/Private"), copy.dir + "/Source/Programs/MyModuleSuite/Private");
    }

    // A header's specifier row opened by a double-click and its dialog closed with OK, without a
    // change: nothing is written (the project is compared at the end), and the status line says so.
    void specifierOkWithoutChangeWritesNothing()
    {
        QVERIFY(click(rowAt("Source/SampleGame/Public")));
        auto* files = mainWindowInstance->rightView(EViewRType::SourceFiles)->findChild<QTreeWidget*>("treeWidget");
        QTRY_VERIFY(!files->findItems("SampleCharacter.h", Qt::MatchExactly).isEmpty());
        QTreeWidgetItem* file = files->findItems("SampleCharacter.h", Qt::MatchExactly).first();
        files->scrollToItem(file);
        QRect rect = files->visualItemRect(file);
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 30, rect.center().y()));
        auto* specifiers = mainWindowInstance->rightView(EViewRType::SourceFiles)->findChild<QTreeWidget*>("tree_src");
        QTRY_VERIFY(specifiers->isVisible());
        const auto rows = specifiers->findItems("IsAlive", Qt::MatchExactly);
        QCOMPARE(rows.size(), 1);
        const QString text = rows.first()->text(2);
        QVERIFY(text.contains("DisplayName"));
        specifiers->scrollToItem(rows.first());
        rect = specifiers->visualItemRect(rows.first());
        // The rows can be seen: the list has room below the file list.
        QVERIFY(specifiers->viewport()->height() >= rect.height());
        QVERIFY(answerSpecifierDialog(rows.first(), [](QDialog* dialog) {
            QVERIFY(dialog->findChild<QCheckBox*>("BlueprintPure")->isChecked());
            QVERIFY(dialog->findChild<QCheckBox*>("DisplayName")->isChecked());
            QTest::mouseClick(dialog->findChild<QPushButton*>("pushButton"), Qt::LeftButton);
        }));
        QCOMPARE(rows.first()->text(2), text);
        auto* status = statusBarInstance->findChild<QLabel*>("label_2");
        QVERIFY2(status->toolTip().contains("変更がない") || status->text().contains("変更がない"), qPrintable(status->text()));
        QCOMPARE(snapshot(root), before);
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

    // Renames by F2 and typing that would change what an include finds, on a copy of their own:
    // the game module's Public folder is refused with the reason on the status line, nothing
    // changed and the row named as before; the editor's Public/Pickups renamed to Items, where
    // the editor includes the game's Items/SamplePickupComponent.h and holds a header of that
    // name, would hide the game's header: under the sample's build settings (V4) the folder
    // holding the modules is no include folder, no path reaches the game's header, and the
    // rename is refused naming the include.
    void renamesKeepWhatIncludesFind()
    {
        const QString uproject = copySampleGame(QDir::currentPath() + "/projects/RenameIncludes");
        const QString dir = QFileInfo(uproject).path();
        QVERIFY(writeTree(dir, {{"Source/SampleGameEditor/Public/Pickups/SamplePickupComponent.h", "#pragma once\n"},
                                {"Source/SampleGameEditor/Private/PickupUse.cpp", "#include \"Items/SamplePickupComponent.h\"\n"}}));
        const QString saveFile = root + "/SampleGame.kestrum";
        const bool hadSaveFile = QFileInfo::exists(saveFile);
        const QByteArray saved = hadSaveFile ? fileBytes(saveFile) : QByteArray();
        UProjectFileUtility::openProject(uproject);
        const auto backToSample = qScopeGuard([&] {
            UProjectFileUtility::openProject(root + "/SampleGame.uproject");
            if (hadSaveFile)
                writeTree(root, {{"SampleGame.kestrum", saved}});
            else
                QFile::remove(saveFile);
        });
        QMap<QString, QByteArray> untouched = snapshot(dir);
        untouched.remove("SampleGame.kestrum");

        QTreeWidgetItem* publicRow = rowAt("Source/SampleGame/Public");
        QVERIFY(publicRow);
        QVERIFY(click(publicRow));
        QTest::keyClick(leftTree(), Qt::Key_F2);
        QVERIFY(typeRowName("Pub"));
        QTRY_VERIFY2(statusText().contains("Public、Internal、Private、Classes"), qPrintable(statusText()));
        // The name itself is fine: the refusal does not blame it.
        QVERIFY2(statusText().startsWith("フォルダ名を変更できませんでした: "), qPrintable(statusText()));
        QTRY_COMPARE(rowAt("Source/SampleGame/Public"), publicRow);
        QCOMPARE(publicRow->text(0), QString("Public"));
        QMap<QString, QByteArray> now = snapshot(dir);
        now.remove("SampleGame.kestrum");
        QCOMPARE(now, untouched);

        QCoreApplication::processEvents();
        QTreeWidgetItem* pickups = rowAt("Source/SampleGameEditor/Public/Pickups");
        QVERIFY(pickups);
        QVERIFY(click(pickups));
        QTest::keyClick(leftTree(), Qt::Key_F2);
        QVERIFY(typeRowName("Items"));
        QTRY_VERIFY2(statusText().contains("PickupUse.cpp:1") && statusText().contains("を指すパスがありません"),
                     qPrintable(statusText()));
        QTRY_COMPARE(rowAt("Source/SampleGameEditor/Public/Pickups")->text(0), QString("Pickups"));
        now = snapshot(dir);
        now.remove("SampleGame.kestrum");
        QCOMPARE(now, untouched);
    }

    // A reopen that comes while a rename waits for its worker (a timer turning meanwhile) waits
    // for the rename: the renamed row is not deleted under it, and the reopen runs afterwards.
    void reopenDuringRenameWaits()
    {
        const QString uproject = copySampleGame(QDir::currentPath() + "/projects/RenameReopen");
        const QString source = QFileInfo(uproject).path() + "/Source/SampleGame";
        const QString saveFile = root + "/SampleGame.kestrum";
        const bool hadSaveFile = QFileInfo::exists(saveFile);
        const QByteArray saved = hadSaveFile ? fileBytes(saveFile) : QByteArray();
        UProjectFileUtility::openProject(uproject);
        // Only the reopen shows this folder: the rename's own refresh remakes the renamed branch.
        QVERIFY(QDir().mkpath(source + "/Public/Later"));
        bool reopened = false;
        // The rename posts its progress on the GUI thread while the worker runs: reopen there,
        // and only there.
        setStatusSink([&reopened](EStatusLevel level, const QString& text, int msec) {
            if (!reopened && text.startsWith("フォルダ名の変更: ")) {
                reopened = true;
                App::emitApplyProject();
            }
            switch (level) {
            case EStatusLevel::Info: UIMainStatusBar::showInfo(text, msec); break;
            case EStatusLevel::Warning: UIMainStatusBar::showWarning(text, msec); break;
            case EStatusLevel::Error: UIMainStatusBar::showError(text, msec); break;
            }
        });
        const auto restore = qScopeGuard([&] {
            setStatusSink([](EStatusLevel level, const QString& text, int msec) {
                switch (level) {
                case EStatusLevel::Info: UIMainStatusBar::showInfo(text, msec); break;
                case EStatusLevel::Warning: UIMainStatusBar::showWarning(text, msec); break;
                case EStatusLevel::Error: UIMainStatusBar::showError(text, msec); break;
                }
            });
            UProjectFileUtility::openProject(root + "/SampleGame.uproject");
            if (hadSaveFile)
                writeTree(root, {{"SampleGame.kestrum", saved}});
            else
                QFile::remove(saveFile);
        });
        QTreeWidgetItem* row = rowAt("Source/SampleGame/Public/Items");
        QVERIFY(row);
        // A click on the row that is selected already would open a second editor a moment later.
        QCoreApplication::processEvents();
        if (leftTree()->currentItem() != row)
            QVERIFY(click(row));
        QCOMPARE(leftTree()->currentItem(), row);
        QTest::keyClick(leftTree(), Qt::Key_F2);
        QVERIFY(typeRowName("Pickups"));
        QTRY_VERIFY(reopened);
        QTRY_VERIFY(QFileInfo(source + "/Public/Pickups/SamplePickupComponent.h").isFile());
        QVERIFY(fileBytes(source + "/Private/SampleCharacter.cpp").contains("#include \"Pickups/SamplePickupComponent.h\""));
        QTRY_VERIFY(rowAt("Source/SampleGame/Public/Later"));
        const auto* renamed = dynamic_cast<ItemL_SourceDirectory*>(rowAt("Source/SampleGame/Public/Pickups"));
        QVERIFY(renamed);
        QCOMPARE(renamed->path, source + "/Public/Pickups");
        QVERIFY(!rowAt("Source/SampleGame/Public/Items"));
        QTRY_COMPARE(leftTree()->currentItem(), rowAt("Source/SampleGame/Public/Pickups"));
    }
    // A module renamed by F2 in the tree shows under its new name in the project view and, on the
    // tools page, in the class redirects the rename wrote, without F5.
    void moduleRenameShowsInEveryView()
    {
        const OwnCopy copy(root, "Follow");
        // The redirect tool is the tool on show when the tools page comes back.
        QVERIFY(showPage(EMainViewType::Tools));
        QWidget* tools = mainWindowInstance->page(EMainViewType::Tools);
        chooseTool(2);
        auto* redirects = tools->findChild<UIToolRedirecter*>();
        QVERIFY(redirects && redirects->isVisible());
        auto* redirectRows = redirects->findChild<QTreeWidget*>("treeWidget");
        QCOMPARE(shownState(redirectRows, 1), QStringList({"☑ /Script/SampleGame.SampleHero"}));
        QVERIFY(showPage(EMainViewType::Project));

        QVERIFY(click(rowAt("SampleGame.uproject")));
        QCOMPARE(projectViewModules(), QStringList({"SampleGame", "SampleGameEditor"}));
        QVERIFY(click(rowAt("Source/SampleGameEditor")));
        QTest::keyClick(leftTree(), Qt::Key_F2);
        QVERIFY(typeRowName("ToolsEditor"));
        QTRY_VERIFY(QFileInfo(copy.dir + "/Source/ToolsEditor/ToolsEditor.Build.cs").isFile());
        // The rows below are made again once the edit is over.
        QTRY_COMPARE(pathOf("Source/ToolsEditor/Public"), copy.dir + "/Source/ToolsEditor/Public");

        QVERIFY(click(rowAt("SampleGame.uproject")));
        QCOMPARE(descriptorModules(copy.uproject), QStringList({"SampleGame", "ToolsEditor"}));
        QCOMPARE(projectViewModules(), descriptorModules(copy.uproject));

        const QByteArray ini = fileBytes(copy.dir + "/Config/DefaultEngine.ini");
        QVERIFY(ini.contains("/Script/SampleGameEditor.SampleEditorSettings"));
        QVERIFY(showPage(EMainViewType::Tools));
        QCOMPARE(shownState(redirectRows, 1),
                 QStringList({"☑ /Script/SampleGame.SampleHero", "☑ /Script/SampleGameEditor.SampleEditorSettings"}));
    }

    // The specifier list shows the selected file as it now is, and nothing once no file is
    // selected: after a file rename, another folder, a file moved to the trash and another project.
    void specifierListFollowsTheSelectedFile()
    {
        const OwnCopy copy(root, "Specifiers");
        const QString header = copy.dir + "/Source/SampleGame/Public/SampleCharacter.h";
        QVERIFY(click(rowAt("Source/SampleGame/Public")));
        QVERIFY(clickFile("SampleCharacter.h"));
        QTRY_VERIFY(specifierList()->isVisible());
        QCOMPARE(specifierFiles(), QStringList({header}));

        // Renamed by F2: the file stays selected and its rows are read under its new name.
        QTest::keyClick(fileList(), Qt::Key_F2);
        QLineEdit* editor = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            for (QLineEdit* edit : fileList()->viewport()->findChildren<QLineEdit*>()) {
                if (edit->isVisible())
                    editor = edit;
            }
            return editor != nullptr;
        }));
        typeInto(editor, "HeroCharacter.h");
        QTest::keyClick(editor, Qt::Key_Return);
        const QString renamed = copy.dir + "/Source/SampleGame/Public/HeroCharacter.h";
        QTRY_VERIFY(QFileInfo(renamed).isFile());
        QTRY_COMPARE(fileList()->currentItem() ? fileList()->currentItem()->text(0) : QString(), QString("HeroCharacter.h"));
        QVERIFY(specifierList()->isVisible());
        QCOMPARE(specifierFiles(), QStringList({renamed}));

        // The module row lists another folder, with no file selected: no rows.
        QVERIFY(click(rowAt("Source/SampleGame")));
        QTRY_VERIFY(!specifierList()->isVisible());
        QCOMPARE(specifierFiles(), QStringList());

        // The selected header moved to the trash from its context menu.
        QVERIFY(click(rowAt("Source/SampleGame/Public")));
        QVERIFY(clickFile("HeroCharacter.h"));
        QTRY_COMPARE(specifierFiles(), QStringList({renamed}));
        const PromptHandler previous = setPromptHandler([](QWidget*, const PromptRequest&) { return QMessageBox::Yes; });
        const auto restorePrompt = qScopeGuard([previous] { setPromptHandler(previous); });
        QTreeWidgetItem* row = fileList()->currentItem();
        QVERIFY(chooseFromContextMenu(fileList(), fileList()->visualItemRect(row).center(), "削除"));
        QTRY_VERIFY(!QFileInfo::exists(renamed));
        QVERIFY(fileList()->findItems("HeroCharacter.h", Qt::MatchExactly).isEmpty());
        QVERIFY(!specifierList()->isVisible());
        QCOMPARE(specifierFiles(), QStringList());

        // Another project opened with a header's rows on show: none of them stays.
        QVERIFY(clickFile("SampleGameModeBase.h"));
        QTRY_VERIFY(!specifierFiles().isEmpty());
        UProjectFileUtility::openProject(root + "/SampleGame.uproject");
        QTRY_COMPARE(specifierFiles(), QStringList());
        QVERIFY(click(rowAt("Source/SampleGame/Public")));
        QTRY_VERIFY(!fileList()->findItems("SampleCharacter.h", Qt::MatchExactly).isEmpty());
        QVERIFY(!specifierList()->isVisible());
        QCOMPARE(specifierFiles(), QStringList());
    }

    // A click on a row shows that row's view, also when it is still selected from before and a
    // column button showed another view meanwhile.
    void clickOnSelectedRowShowsItsView_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("buttonRow");
        QTest::addColumn<int>("buttonView");
        QTest::newRow("folder, its module's button") << "Source/SampleGame/Public" << "Source/SampleGame" << int(EViewRType::ModuleRules);
        QTest::newRow("module, its own button") << "Source/SampleGameEditor" << "Source/SampleGameEditor" << int(EViewRType::ModuleRules);
        QTest::newRow("plugin, its own button") << "Plugins/SampleTools" << "Plugins/SampleTools" << int(EViewRType::PluginProperty);
        QTest::newRow("project row, a module button") << "SampleGame.uproject" << "Source/SampleGame" << int(EViewRType::ModuleRules);
    }
    void clickOnSelectedRowShowsItsView()
    {
        QFETCH(QString, row);
        QFETCH(QString, buttonRow);
        QFETCH(int, buttonView);
        QTreeWidgetItem* item = rowAt(row);
        QVERIFY(click(item));
        int shown = -1;
        QVERIFY(visibleView(&shown));
        const int ownView = shown;
        QVERIFY(pressButton(rowAt(buttonRow)));
        QVERIFY(visibleView(&shown) && shown == buttonView);
        QCOMPARE(leftTree()->currentItem(), item);

        QVERIFY(click(item));
        QVERIFY(visibleView(&shown));
        QCOMPARE(shown, ownView);
        QTRY_COMPARE(blankness(visibleView(&shown)), QString());
        // A click on the selected row also starts its rename: left as it was.
        if (item->flags() & Qt::ItemIsEditable) {
            QTRY_VERIFY(rowEditor());
            QTest::keyClick(rowEditor(), Qt::Key_Escape);
        }
        QCOMPARE(rowAt(row), item);
    }

    // A rename started by F2 ends with its outcome on the status line, naming the old and the new
    // name, and no progress text of it comes after. Each on a copy of its own.
    void renameEndsWithItsOutcome_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("file"); // empty: the row itself is renamed
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("outcome");
        // The settings ask for the project files after a file rename, with a selector that is not
        // there: the rename is done, and the outcome says why the files were not generated.
        QTest::newRow("file in the file list") << "Source/SampleGame/Public" << "SampleCharacter.h" << "HeroCharacter.h"
                                               << "ファイル名を変更しました: SampleCharacter.h > HeroCharacter.h / "
                                                  "UnrealVersionSelector.exe が見つかりません。「設定」ページで指定してください: "
                                                  "/opt/ue/UnrealVersionSelector";
        QTest::newRow("sub-folder") << "Source/SampleGame/Public/Items" << "" << "Pickups"
                                    << "フォルダをリネームしました: Items > Pickups";
        QTest::newRow("module") << "Source/SampleGameEditor" << "" << "ToolsEditor"
                                << "フォルダをリネームしました: SampleGameEditor > ToolsEditor";
        QTest::newRow("file refused: the name is taken")
            << "Source/SampleGame/Public" << "SampleGameModeBase.h" << "SampleCharacter.h"
            << "同じ名前のファイルがあります: SampleCharacter.h";
    }
    void renameEndsWithItsOutcome()
    {
        QFETCH(QString, row);
        QFETCH(QString, file);
        QFETCH(QString, newName);
        QFETCH(QString, outcome);
        const OwnCopy copy(root, "Outcome" + QString::number(qHash(QString(QTest::currentDataTag()))));
        QVERIFY(click(rowAt(row)));
        QTreeWidget* tree = leftTree();
        if (!file.isEmpty()) {
            QVERIFY(clickFile(file));
            tree = fileList();
        }
        QTest::keyClick(tree, Qt::Key_F2);
        QLineEdit* editor = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (editor = rowEditor(tree)) != nullptr; }));
        typeInto(editor, newName);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(statusText(), outcome);
        // What was posted meanwhile has come: the outcome is still the text.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(statusText(), outcome);
    }

    // A click on the selected file and F2 right after it open the name for editing once, without
    // Qt's complaint that editing failed.
    void clickAndF2EditOnce()
    {
        QVERIFY(click(rowAt("Source/SampleGame/Public")));
        QVERIFY(clickFile("SampleGameModeBase.h"));
        // The click on the selected row opens its editor after the double-click time; F2 comes first.
        QCoreApplication::processEvents();
        const QRect rect = fileList()->visualItemRect(fileList()->currentItem());
        WarningLog warnings;
        QElapsedTimer sinceClick;
        sinceClick.start();
        QTest::mouseClick(fileList()->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 30, rect.center().y()));
        QTest::keyClick(fileList(), Qt::Key_F2);
        QTRY_VERIFY(rowEditor(fileList()));
        // The click's own edit has had its turn.
        QTRY_VERIFY(sinceClick.elapsed() > QApplication::doubleClickInterval() + 100);
        QCOMPARE(openEditors(fileList()), 1);
        QCOMPARE(warnings.lines, QStringList());
        QTest::keyClick(rowEditor(fileList()), Qt::Key_Escape);
        QTRY_COMPARE(openEditors(fileList()), 0);
        QCOMPARE(fileList()->currentItem()->text(0), QString("SampleGameModeBase.h"));
    }

    // A specifier change written back shows its text without the blanks the written macro puts
    // inside its parentheses, right after the write and when the file is read again; the status
    // line ends with the written text.
    void specifiersShownTheSameAfterARescan()
    {
        const OwnCopy copy(root, "Rescan");
        QVERIFY(click(rowAt("Source/SampleGame/Public")));
        QVERIFY(clickFile("SampleCharacter.h"));
        QTRY_VERIFY(specifierList()->isVisible());
        QTreeWidgetItem* row = specifierList()->findItems("IsAlive", Qt::MatchExactly).value(0);
        QVERIFY(row);
        QVERIFY(answerSpecifierDialog(row, [](QDialog* dialog) {
            QTest::mouseClick(dialog->findChild<QCheckBox*>("BlueprintPure"), Qt::LeftButton, {}, QPoint(4, 4));
            QTest::mouseClick(dialog->findChild<QPushButton*>("pushButton"), Qt::LeftButton);
        }));
        const QString header = copy.dir + "/Source/SampleGame/Public/SampleCharacter.h";
        const QString written = "Category = \"Sample|Health\", meta = ( DisplayName = \"Is Alive\" )";
        QTRY_VERIFY(fileBytes(header).contains("\tUFUNCTION( " + written.toUtf8() + " )\n"));
        row = specifierList()->findItems("IsAlive", Qt::MatchExactly).value(0);
        QCOMPARE(row->text(2), written);
        QCOMPARE(statusText(), written);

        QVERIFY(clickFile("SampleGameModeBase.h"));
        QVERIFY(clickFile("SampleCharacter.h"));
        QTRY_VERIFY(!specifierList()->findItems("IsAlive", Qt::MatchExactly).isEmpty());
        QCOMPARE(specifierList()->findItems("IsAlive", Qt::MatchExactly).first()->text(2), written);
    }

    // The status line is as high as the text it shows, Japanese and Latin with descenders and the
    // low line, at the program's own font and at other sizes: none of the text is cut.

    void statusLineTextIsWhole_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("the program's font") << 0;
        QTest::newRow("8 pt") << 8;
        QTest::newRow("10 pt") << 10;
        QTest::newRow("14 pt") << 14;
    }
    void statusLineTextIsWhole()
    {
        QFETCH(int, pointSize);
        auto* label = statusBarInstance->findChild<QLabel*>("label_2");
        const QFont original = label->font();
        const auto restore = qScopeGuard([label, original] { label->setFont(original); });
        if (pointSize > 0) {
            QFont font = original;
            font.setPointSize(pointSize);
            label->setFont(font);
        }
        const QString text = "フォルダ名が無効です: モジュール名に使えるのは英字、数字、_ だけです gjpqy";
        UIMainStatusBar::showWarning(text, 0);
        QTRY_VERIFY(label->isVisible());
        QCoreApplication::processEvents();
        if (pointSize > 0)
            QCOMPARE(label->font().pointSize(), pointSize);

        // The same text drawn with the label's font and colour where nothing cuts it.
        const QImage shown = label->grab().toImage();
        QImage whole(label->width(), 4 * label->height() + 40, shown.format());
        whole.fill(shown.pixel(0, 0));
        {
            QPainter painter(&whole);
            painter.setFont(label->font());
            painter.setPen(label->palette().color(QPalette::WindowText));
            painter.drawText(whole.rect(), Qt::AlignLeft | Qt::AlignVCenter, label->text());
        }
        QVERIFY(inkRows(whole) > 0);
        QCOMPARE(inkRows(shown), inkRows(whole));
        // And the line lies inside the window.
        const auto lineInWindow = [label] {
            return mainWindowInstance->rect().contains(QRect(label->mapTo(mainWindowInstance, QPoint(0, 0)), label->size()));
        };
        QTRY_VERIFY(lineInWindow());
    }
};

KESTRUM_TEST_MAIN_WITH(tst_WholeWindow, KestrumApp, setup.runner = execInsideRunningApp;
                       setup.beforeApplication = writePresetSettings)

#include "tst_wholewindow.moc"
