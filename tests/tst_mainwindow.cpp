#include "core/App.h"
#include "core/AppSettings.h"
#include "window/HTreeWidget.h"
#include "window/IViewR.h"
#include "window/ItemL_Base.h"
#include "window/UIMainStatusBar.h"
#include "window/UIMainToolBar.h"
#include "window/UIMainWindow.h"
#include "core/UProjectFileUtility.h"
#include "testmain.h"
#include "testutil.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

namespace {

// What the registered views and pages did, in order.
QStringList events;

// A right-hand view that records its construction, its start hook-up and its activations.
class RecordingView : public QWidget, public IViewR
{
public:
    RecordingView(int type, QWidget* parent)
        : QWidget(parent)
        , type(type)
    {
        events << QString("view %1 built").arg(type);
        QObject::connect(mainWindowInstance, &UIMainWindow::signal_start, this,
                         [this] { events << QString("view %1 start").arg(this->type); }, Qt::DirectConnection);
    }
    void activate(ItemL_Base* item) override
    {
        events << QString("view %1 activate %2 visible %3").arg(type).arg(item->path).arg(isVisibleTo(window()));
    }
    int type;
};

QWidget* page(EMainViewType type)
{
    return mainWindowInstance->page(type);
}

bool onlyVisiblePage(EMainViewType type)
{
    for (EMainViewType t : {EMainViewType::Project, EMainViewType::Tools, EMainViewType::Settings}) {
        if (page(t)->isVisibleTo(mainWindowInstance) != (t == type))
            return false;
    }
    return true;
}

QWidget* visibleView()
{
    QWidget* found = nullptr;
    for (int t = 0; t <= 4; ++t) {
        QWidget* v = mainWindowInstance->rightView(t);
        if (v && v->isVisibleTo(mainWindowInstance)) {
            if (found)
                return nullptr; // more than one
            found = v;
        }
    }
    return found;
}

double leftShare(UIMainWindow& w)
{
    const QList<int> sizes = w.findChild<QSplitter*>("splitter")->sizes();
    return sizes.size() == 2 && sizes[0] + sizes[1] > 0 ? double(sizes[0]) / (sizes[0] + sizes[1]) : -1;
}

} // namespace

class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Views 0 to 3 are real IViewR views; 4 is a widget that is no IViewR.
        for (int type = 0; type <= 3; ++type)
            UIMainWindow::registerRightView(type, [type](QWidget* parent) { return new RecordingView(type, parent); });
        UIMainWindow::registerRightView(4, [](QWidget* parent) {
            events << "view 4 built";
            return new QWidget(parent);
        });
        UIMainWindow::registerPage(EMainViewType::Tools, [](QWidget* parent) {
            events << "tools page built";
            auto* w = new QWidget(parent);
            w->setObjectName("toolsPage");
            return w;
        });
        UIMainWindow::registerPage(EMainViewType::Settings, [](QWidget* parent) {
            events << "settings page built";
            auto* w = new QWidget(parent);
            w->setObjectName("settingsPage");
            return w;
        });
    }
    void init()
    {
        appSettings = AppSettings();
        events.clear();
    }

    void buildAndStartInOrder()
    {
        UIMainWindow w;
        QCOMPARE(mainWindowInstance, &w);
        // Only the project view is built with the window; the rest when first shown.
        QCOMPARE(events, QStringList({"view 0 built"}));
        QVERIFY(w.rightView(0)->isHidden());
        events.clear();
        w.start();
        QCOMPARE(events, QStringList({"view 0 start"}));
        QVERIFY(w.isStarted());
        QVERIFY(w.findChild<QStatusBar*>("statusbar")->findChild<UIMainStatusBar*>());
        QVERIFY(statusBarInstance);
        QCOMPARE(w.windowTitle(), QString("Kestrum"));

        events.clear();
        ItemL_Base folder(nullptr);
        folder.viewType = 3;
        folder.path = "/p/Source/Game";
        UIMainWindow::showViewForItem(&folder);
        UIMainWindow::emitShowWidget(EMainViewType::Tools);
        QCOMPARE(events, QStringList({"view 3 built", "view 3 activate /p/Source/Game visible 1", "tools page built"}));
        QVERIFY(onlyVisiblePage(EMainViewType::Tools));
        // A view built late sits in the right-hand panel like the others.
        QCOMPARE(w.rightView(3)->parentWidget(), w.rightView(0)->parentWidget());
    }

    void firstStartUsesDefaults()
    {
        UIMainWindow w;
        w.start();
        QVERIFY(onlyVisiblePage(EMainViewType::Project));
        QCOMPARE(appSettings.lastMainViewType, 0);
        QCOMPARE(w.pos(), QPoint(0, 0));
        QCOMPARE(w.size(), QSize(800, 600));
        // Wide enough that the toolbar's minimum width does not bend the ratio.
        w.resize(1280, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // 192 : 448 at start; the panels' own size policies shift it a little once shown.
        QVERIFY2(leftShare(w) > 0.2 && leftShare(w) < 0.35, qPrintable(QString::number(leftShare(w))));
    }

    void recordedPageIsShown_data()
    {
        QTest::addColumn<int>("recorded");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("stored");
        QTest::newRow("project") << 0 << 0 << 0;
        QTest::newRow("tools") << 1 << 1 << 1;
        QTest::newRow("settings") << 2 << 2 << 2;
        // Out of range: the project page rather than no page at all.
        QTest::newRow("too large") << 3 << 0 << 0;
        QTest::newRow("negative") << -1 << 0 << 0;
    }
    void recordedPageIsShown()
    {
        QFETCH(int, recorded);
        QFETCH(int, shown);
        QFETCH(int, stored);
        appSettings.lastMainViewType = recorded;
        UIMainWindow w;
        QSignalSpy pages(&w, &UIMainWindow::signal_showWidget);
        w.start();
        QCOMPARE(pages.count(), 1);
        QVERIFY(onlyVisiblePage(EMainViewType(shown)));
        QCOMPARE(appSettings.lastMainViewType, stored);
        const char* buttons[] = {"button_Project", "button_Tools", "button_Settings"};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(w.findChild<QAbstractButton*>(buttons[i])->isChecked(), i == shown);
    }

    void pageSwitchRemembersThePage()
    {
        UIMainWindow w;
        w.start();
        UIMainWindow::emitShowWidget(EMainViewType::Settings);
        QVERIFY(onlyVisiblePage(EMainViewType::Settings));
        QCOMPARE(appSettings.lastMainViewType, 2);
        UIMainWindow::emitShowWidget(EMainViewType::Project);
        QVERIFY(onlyVisiblePage(EMainViewType::Project));
        QCOMPARE(appSettings.lastMainViewType, 0);
    }

    void rowsShowTheirViews()
    {
        UIMainWindow w;
        w.start();
        events.clear();
        ItemL_Base folder(nullptr);
        folder.viewType = 1;
        folder.path = "/p/Source/Game";

        UIMainWindow::showViewForItem(&folder);
        QCOMPARE(visibleView(), w.rightView(1));
        QCOMPARE(events.filter(" activate "), QStringList{"view 1 activate /p/Source/Game visible 1"});

        // An empty selection keeps the view.
        UIMainWindow::showViewForItem(nullptr);
        QCOMPARE(visibleView(), w.rightView(1));

        // A plugin folder's button shows the plugin view for a row of another type.
        UIMainWindow::showViewOfType(&folder, 2);
        QCOMPARE(visibleView(), w.rightView(2));
        QCOMPARE(events.filter(" activate ").last(), QString("view 2 activate /p/Source/Game visible 1"));

        // A registered widget that is no IViewR is shown but not activated.
        events.clear();
        UIMainWindow::showViewOfType(&folder, 4);
        QCOMPARE(visibleView(), w.rightView(4));
        QVERIFY(events.filter(" activate ").isEmpty());

        // A type nobody registered hides every view.
        UIMainWindow::showViewOfType(&folder, 9);
        for (int t = 0; t <= 4; ++t)
            QVERIFY(!w.rightView(t)->isVisibleTo(&w));
    }

    void closeAndStartRestoresTheWindow()
    {
        const QStringList keys{"Source##Game", "Source"};
        QByteArray splitterState;
        // A place and size that fit on the screen are kept as they are.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint place = screen.topLeft() + QPoint(40, 30);
        const QSize size(screen.width() - 100, screen.height() - 80);
        {
            UIMainWindow w;
            w.start();
            // The project tree's place holds the tree widget whose expanded rows are kept.
            auto* tree = w.findChild<QWidget*>("uiTreeView")->findChild<HTreeWidget*>();
            QVERIFY(tree);
            auto* source = new QTreeWidgetItem(tree, QStringList{"Source"});
            auto* game = new QTreeWidgetItem(source, QStringList{"Game"});
            new QTreeWidgetItem(game, QStringList{"Private"});
            source->setExpanded(true);
            game->setExpanded(true);

            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.move(place);
            w.resize(size);
            auto* splitter = w.findChild<QSplitter*>("splitter");
            splitter->setSizes({300, 590});
            splitterState = splitter->saveState();
            UIMainWindow::emitShowWidget(EMainViewType::Tools);

            // Listeners of signal_closeWindow run before the window state is stored.
            QString splitterAtSignal = "unset";
            connect(&w, &UIMainWindow::signal_closeWindow, &w, [&] { splitterAtSignal = appSettings.splitter; },
                    Qt::DirectConnection);
            QVERIFY(w.close());
            QVERIFY(splitterAtSignal.isEmpty());
            QCOMPARE(appSettings.pos, place);
            QCOMPARE(appSettings.size, size);
            QCOMPARE(appSettings.splitter, QString::fromLatin1(splitterState.toHex()));
            QCOMPARE(appSettings.expandNodes, keys);
            QCOMPARE(appSettings.lastMainViewType, 1);
        }
        // The settings document carries it to the next start.
        QVERIFY(saveSettingsFile());
        appSettings = AppSettings();
        QVERIFY(loadSettingsFile());

        UIMainWindow w;
        w.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.pos(), place);
        QCOMPARE(w.size(), size);
        QCOMPARE(w.findChild<QSplitter*>("splitter")->saveState(), splitterState);
        QCOMPARE(appSettings.expandNodes, keys);
        QVERIFY(onlyVisiblePage(EMainViewType::Tools));
    }

    // A window larger than the screen's free area (the frame or the content's minimum made it
    // so) is stored fitted into it, on the screen that shows its caption, as a stored geometry is
    // fitted when restored.
    void storedGeometryFitsTheScreen_data()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QSize>("size");
        QTest::newRow("5 px too high") << screen.topLeft() << screen.size() + QSize(0, 5);
        QTest::newRow("wider, partly off the right edge")
            << screen.topLeft() + QPoint(screen.width() - 300, 20) << QSize(screen.width() + 40, screen.height() - 100);
    }
    void storedGeometryFitsTheScreen()
    {
        QFETCH(QPoint, pos);
        QFETCH(QSize, size);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        UIMainWindow w;
        w.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.move(pos);
        w.resize(size);
        QTRY_COMPARE(w.size(), size);
        QVERIFY(w.close());
        const QRect stored(appSettings.pos, appSettings.size);
        QVERIFY2(screen.contains(stored), qPrintable(QString("%1,%2 %3x%4").arg(stored.x()).arg(stored.y())
                                                         .arg(stored.width()).arg(stored.height())));
        // Only what lay outside is taken off.
        QCOMPARE(stored.size(), size.boundedTo(screen.size()));
    }

    void unusableSplitterStateKeepsDefaults_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not hex") << "zz-not-a-state";
        QTest::newRow("hex of garbage") << "00ff00ff1234";
    }
    void unusableSplitterStateKeepsDefaults()
    {
        QFETCH(QString, stored);
        appSettings.splitter = stored;
        UIMainWindow w;
        w.start();
        w.resize(1280, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY2(leftShare(w) > 0.2 && leftShare(w) < 0.35, qPrintable(QString::number(leftShare(w))));
    }

    // A stored size below what the window can be used at, or a place where the caption is on no
    // screen, starts as the first run does; a geometry that does not fit is fitted into the
    // screen; usable values are kept.
    void unusableGeometryGivesFirstRunValues_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("shownPos");
        QTest::addColumn<QSize>("shownSize");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint inside = screen.topLeft() + QPoint(20, 30);
        QTest::newRow("usable") << inside << QSize(700, 500) << inside << QSize(700, 500);
        // A settings file that names only some keys gives the missing-key size 100 x 100.
        QTest::newRow("partial file") << QPoint(0, 0) << QSize(100, 100) << QPoint(0, 0) << QSize(800, 600);
        // The first run's size, moved so that it fits on the screen.
        const QSize firstRun(800, 600);
        const QPoint firstRunFitted(qMax(screen.left(), qMin(inside.x(), screen.right() + 1 - firstRun.width())),
                                    qMax(screen.top(), qMin(inside.y(), screen.bottom() + 1 - firstRun.height())));
        QTest::newRow("too low") << inside << QSize(900, 120) << firstRunFitted << firstRun.boundedTo(screen.size());
        // Stored on a larger screen: the size is clamped to this one and the window moved onto it.
        QTest::newRow("larger than the screen") << screen.topLeft() << screen.size() + QSize(1120, 480)
                                                << screen.topLeft() << screen.size();
        QTest::newRow("larger, placed further in") << inside + QPoint(100, 100) << QSize(2560, 1440)
                                                   << screen.topLeft() << screen.size();
        QTest::newRow("wider only") << inside << QSize(screen.width() + 300, 400)
                                    << QPoint(screen.left(), inside.y()) << QSize(screen.width(), 400);
        QTest::newRow("partly beyond the right edge") << QPoint(screen.right() - 300, inside.y()) << QSize(700, 500)
                                                      << QPoint(screen.right() + 1 - 700, inside.y()) << QSize(700, 500);
        QTest::newRow("off every screen") << screen.bottomRight() + QPoint(2000, 2000) << QSize(700, 500)
                                          << QPoint(0, 0) << QSize(700, 500);
        QTest::newRow("caption above the screen") << QPoint(inside.x(), screen.top() - 10) << QSize(700, 500)
                                                  << QPoint(0, 0) << QSize(700, 500);
        QTest::newRow("left of the screen") << QPoint(screen.left() - 650, inside.y()) << QSize(700, 500)
                                            << QPoint(0, 0) << QSize(700, 500);
    }
    void unusableGeometryGivesFirstRunValues()
    {
        QFETCH(QPoint, pos);
        QFETCH(QSize, size);
        QFETCH(QPoint, shownPos);
        QFETCH(QSize, shownSize);
        appSettings.pos = pos;
        appSettings.size = size;
        UIMainWindow w;
        w.start();
        QCOMPARE(w.pos(), shownPos);
        QCOMPARE(w.size(), shownSize);
    }

    // At the first run's 800 x 600 neither side of the splitter can be squeezed away, and the
    // window needs no more than that width.
    void splitterKeepsBothSidesUsable()
    {
        UIMainWindow w;
        w.start();
        UIMainToolBar::setButtonMask(36);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.size(), QSize(800, 600));
        QVERIFY2(w.minimumSizeHint().width() <= 800, qPrintable(QString::number(w.minimumSizeHint().width())));
        auto* splitter = w.findChild<QSplitter*>("splitter");
        QVERIFY(!splitter->childrenCollapsible());
        QWidget* tree = w.findChild<QWidget*>("uiTreeView");
        QWidget* panel = w.findChild<QWidget*>("panel_R");

        splitter->setSizes({800, 0});
        QTRY_VERIFY(panel->width() >= panel->minimumSizeHint().width());
        QVERIFY(panel->width() > 300);
        splitter->setSizes({0, 800});
        QTRY_VERIFY(tree->width() >= 180);
        QCOMPARE(w.width(), 800);
    }

    // On a narrow panel the generation button shows its icon only; every toolbar button stays
    // whole inside the toolbar. With room, its text comes back.
    void toolbarFitsTheNarrowPanel()
    {
        UIMainWindow w;
        w.start();
        UIMainToolBar::setButtonMask(36);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* splitter = w.findChild<QSplitter*>("splitter");
        auto* toolBar = w.findChild<UIMainToolBar*>();
        auto* generate = w.findChild<QToolButton*>("buttonGenerateProject");
        QVERIFY(toolBar && generate);
        const auto allInside = [toolBar] {
            for (QWidget* child : toolBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (child->isVisible() && !toolBar->rect().contains(child->geometry()))
                    return false;
            }
            return true;
        };
        splitter->setSizes({800, 0});
        QTRY_COMPARE(generate->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QTRY_VERIFY(allInside());
        QCOMPARE(generate->toolTip(), QString("VisualStudioプロジェクトファイルを生成する"));

        w.resize(1400, 600);
        splitter->setSizes({200, 1200});
        QTRY_COMPARE(generate->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QTRY_COMPARE(generate->text(), QString("VisualStudioプロジェクトファイルを生成する"));
        QTRY_VERIFY(allInside());
    }

    // A long message, even one of several lines, never changes the window's size: it is cut to
    // one line and the whole text is the tooltip.
    void longMessageKeepsTheWindowSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("first run") << 800;
        QTest::newRow("narrow") << 620;
    }
    void longMessageKeepsTheWindowSize()
    {
        QFETCH(int, width);
        UIMainWindow w;
        w.start();
        w.resize(width, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QSize before = w.size();
        auto* status = w.findChild<UIMainStatusBar*>();
        auto* text = status->findChild<QLabel*>("label_2");
        const int lineHeight = status->height();

        const QString longText = "フォルダをリネームしました: Module25 > Renamed / "
            + QString("/very/long/path/that/goes/on").repeated(20) + "\n2 個のファイルは変更できませんでした";
        UIMainStatusBar::showWarning(longText, 5000);
        QCoreApplication::processEvents();
        QCOMPARE(w.size(), before);
        QVERIFY(w.minimumSizeHint().width() <= before.width());
        QCOMPARE(status->height(), lineHeight);
        QVERIFY(text->text().endsWith(QChar(0x2026)));
        QVERIFY(!text->text().contains('\n'));
        QVERIFY(text->text().startsWith("フォルダをリネームしました"));
        QCOMPARE(text->toolTip(), longText);
        QVERIFY(text->geometry().right() <= status->width());

        // A short message that fits is shown whole, without a tooltip.
        UIMainStatusBar::showInfo("done", 5000);
        QCOMPARE(text->text(), QString("done"));
        QVERIFY(text->toolTip().isEmpty());
        QCOMPARE(w.size(), before);
    }

    void lastProjectIsReopenedWhenItExists()
    {
        TestSandbox sandbox;
        const QString uproject = copySampleGame(sandbox.newFolder("game"));
        QVERIFY(!uproject.isEmpty());
        QSignalSpy applied(appInstance, &App::signal_applyProject);

        appSettings.uprojectFilePath = sandbox.path() + "/gone/Gone.uproject";
        {
            UIMainWindow w;
            w.start();
            QCOMPARE(applied.count(), 0);
        }

        // The window does not wait for the project: it opens once the window was painted.
        appSettings.uprojectFilePath = uproject;
        UIMainWindow w;
        w.start();
        QCOMPARE(applied.count(), 0);
        w.show();
        QTRY_COMPARE(applied.count(), 1);
        QVERIFY(w.windowHandle() && w.windowHandle()->isExposed());
        QCOMPARE(UProjectFileUtility::uprojectPath(), uproject);
    }

    // A last project whose file is no longer a readable project opens nothing and says why.
    void unreadableLastProjectIsNamed()
    {
        TestSandbox sandbox;
        QVERIFY(writeTree(sandbox.path(), {{"broken/Broken.uproject", "{ \"FileVersion\": "}}));
        const QString uproject = sandbox.path() + "/broken/Broken.uproject";
        QSignalSpy applied(appInstance, &App::signal_applyProject);
        appSettings.uprojectFilePath = uproject;
        UIMainWindow w;
        w.start();
        w.show();
        auto* status = w.findChild<UIMainStatusBar*>()->findChild<QLabel*>("label_2");
        QTRY_VERIFY(status->isVisibleTo(&w));
        QCOMPARE(applied.count(), 0);
        const QString shown = status->toolTip().isEmpty() ? status->text() : status->toolTip();
        QVERIFY2(shown.contains(uproject), qPrintable(shown));
    }
};

KESTRUM_TEST_MAIN(tst_MainWindow)

#include "tst_mainwindow.moc"
