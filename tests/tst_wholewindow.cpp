#include "core/App.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "editors/UIItemColumnButton.h"
#include "editors/UIItemColumnButton_ModuleRules.h"
#include "editors/UIItemColumnButton_Plugin.h"
#include "runningapp.h"
#include "testmain.h"
#include "testutil.h"
#include "window/HFlatPushButton.h"
#include "window/IViewR.h"
#include "window/ItemL_Base.h"
#include "window/UIMainToolBar.h"
#include "window/UIMainWindow.h"
#include "window/UIViewL.h"

#include <QAbstractItemView>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

// The real main window with every part the program registers, on a copy of SampleGame, clicked
// through as a user would: every kind of row and every column button must show a right-hand
// view that is not blank, of the right type, with exactly the toolbar buttons of its mask.

namespace {

enum Action { Select, PressButton };

// View types whose views are not built yet; their rows are left out of the walk over every row.
const QList<int> viewsNotYetBuilt = {EViewRType::TargetRules, EViewRType::ModuleRules};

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
        UIMainWindow::emitShowWidget(EMainViewType(page));
        for (int other = int(EMainViewType::Project); other <= int(EMainViewType::Settings); ++other) {
            QWidget* widget = mainWindowInstance->page(EMainViewType(other));
            QVERIFY2(widget, qPrintable(QString::number(other)));
            QCOMPARE(widget->isVisible(), other == page);
        }
        QWidget* shown = mainWindowInstance->page(EMainViewType(page));
        QTRY_COMPARE(blankness(shown, false), QString());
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
};

KESTRUM_TEST_MAIN_WITH(tst_WholeWindow, KestrumApp, setup.runner = execInsideRunningApp)

#include "tst_wholewindow.moc"
