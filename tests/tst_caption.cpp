/*
 * Tests the main window's caption strip: the project-open button with its recent-files menu, the
 * title label that shows the open project's path, the page buttons, the close button, and dragging
 * the frameless window by its background. init resets the global appSettings, and then each test
 * builds a fresh UIMainWindow. Tests reach the caption's widgets by object name through
 * mainWindowInstance. initTestCase swaps the open-file dialog and the system-grab hook for lambdas
 * that record their calls in this object's fields, so no real dialog opens and tests can check
 * what the caption asked for. Projects are minimal .uproject files written under a projects folder
 * in the working directory.
 */
#include "core/App.h"
#include "core/AppSettings.h"
#include "window/UIMainCaption.h"
#include "window/UIMainStatusBar.h"
#include "window/UIMainWindow.h"
#include "core/UProjectFileUtility.h"
#include "testmain.h"
#include "testutil.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyleFactory>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

namespace {
// One recorded request to the open-file dialog: the title, starting folder and filter the caption
// passed, kept so tests can compare them.
struct DialogCall
{
    QString title, folder, filter;
};
} // namespace

class tst_Caption : public QObject
{
    Q_OBJECT
    QString root;
    // Every dialog request made since init, appended by the hook installed in initTestCase, in
    // call order.
    QList<DialogCall> dialogCalls;
    // What the fake dialog returns. An empty string stands for a cancelled dialog, which
    // projectDialogStartsAtTheLastProject relies on.
    QString dialogAnswer;
    // Edges passed to the system-grab hook. An empty Qt::Edges is what a background drag must
    // produce, while a press on a button must add nothing here.
    QList<Qt::Edges> grabs;

    // Looks the name up under mainWindowInstance rather than under a given window, so it returns
    // null until a main window exists.
    template <class T>
    static T* child(const char* name)
    {
        return mainWindowInstance->findChild<T*>(name);
    }
    static QToolButton* projectButton() { return child<QToolButton>("button_ProjectOpen"); }
    // Reads the filePath property of each action in the project button's drop-down, in menu order.
    // With no menu it returns the single entry "no menu", so a QCOMPARE fails with a readable
    // value instead of dereferencing null.
    static QStringList menuPaths()
    {
        QStringList out;
        QMenu* menu = projectButton()->menu();
        if (!menu)
            return {"no menu"};
        for (QAction* action : menu->actions())
            out << action->property("filePath").toString();
        return out;
    }
    // Simulates choosing a recent entry by emitting the button's triggered signal for the action
    // whose text equals the path. QFAIL marks the test failed but only returns from this helper,
    // so the caller keeps running.
    static void pick(const QString& path)
    {
        for (QAction* action : projectButton()->menu()->actions()) {
            if (action->text() == path) {
                emit projectButton()->triggered(action);
                return;
            }
        }
        QFAIL("no such entry");
    }
    // Writes root/name/name.uproject with a minimal JSON body and returns its full path; for
    // example "A" gives root + "/A/A.uproject". Calling it again for the same name rewrites the
    // same file.
    QString project(const QString& name)
    {
        const QString path = root + "/" + name + "/" + name + ".uproject";
        writeTree(root, {{name + "/" + name + ".uproject", "{ \"FileVersion\": 3 }"}});
        return path;
    }

private slots:
    // Runs once for the whole run; both lambdas capture this, so every test's dialog calls and
    // grabs land in the same fields that init clears.
    void initTestCase()
    {
        root = QDir::currentPath() + "/projects";
        UIMainCaption::setOpenFileDialog([this](QWidget*, const QString& title, const QString& folder,
                                                const QString& filter) {
            dialogCalls.append({title, folder, filter});
            return dialogAnswer;
        });
        HFramelessWindow::setSystemGrabHook([this](QWindow*, Qt::Edges edges) {
            grabs << edges;
            return true;
        });
    }
    // Runs before each test. Assigning a default AppSettings clears the stored project, the recent
    // list and the last page, so no test inherits another's state.
    void init()
    {
        appSettings = AppSettings();
        dialogCalls.clear();
        dialogAnswer.clear();
        grabs.clear();
    }

    // Before start() is called, the title shows its placeholder text and the maximise button is
    // visible but disabled. The Tools page button is checkable, and the project button splits into
    // a click part and a menu arrow.
    void buttonsBeforeStart()
    {
        UIMainWindow w;
        QCOMPARE(child<QLabel>("title_label")->text(), QString("project filename"));
        QVERIFY(child<QPushButton>("titile_max_button")->isVisibleTo(&w));
        QVERIFY(!child<QPushButton>("titile_max_button")->isEnabled());
        QVERIFY(child<QPushButton>("button_Tools")->isCheckable());
        QCOMPARE(projectButton()->popupMode(), QToolButton::MenuButtonPopup);
    }

    // The recent list keeps only paths that are existing files. The input {a, Gone, b, folder A}
    // becomes {a, b}, both in the menu and in appSettings, with order kept.
    void recentMenuDropsVanishedFiles()
    {
        const QString a = project("A");
        const QString b = project("B");
        appSettings.recentFiles = QStringList{a, root + "/Gone/Gone.uproject", b, root + "/A"}; // a folder is no file
        UIMainWindow w;
        w.start();
        QCOMPARE(menuPaths(), QStringList({a, b}));
        QCOMPARE(appSettings.recentFiles, QStringList({a, b}));
        // Menu entries are labelled with the full path, which pick() depends on to find them.
        QCOMPARE(projectButton()->menu()->actions().first()->text(), a);
    }

    // Choosing b from {a, b} emits signal_applyProject once, makes b the current project and the
    // title text, and moves it to the front, giving {b, a}.
    void pickingRecentOpensItAndMovesItToTheTop()
    {
        const QString a = project("A");
        const QString b = project("B");
        appSettings.recentFiles = QStringList{a, b};
        UIMainWindow w;
        w.start();
        // The spy is created after start(), so only the emission caused by the pick is counted.
        QSignalSpy applied(appInstance, &App::signal_applyProject);
        pick(b);
        QCOMPARE(applied.count(), 1);
        QCOMPARE(UProjectFileUtility::uprojectPath(), b);
        QCOMPARE(child<QLabel>("title_label")->text(), b);
        QCOMPARE(menuPaths(), QStringList({b, a}));
    }

    // After a project with a long path opens, the project button still shows its whole text and
    // the path is cut to the room left, whole in its tooltip; the window keeps its size.
    void longProjectPathFitsTheCaption()
    {
        // The name becomes "DeepDeepDeep" and the folder four copies of a long component, so the
        // full path is far wider than an 800-pixel caption leaves for the title.
        const QString name = QString("Deep").repeated(3);
        const QString folder = QString("a_rather_long_folder_name/").repeated(4);
        writeTree(root, {{folder + name + "/" + name + ".uproject", "{ \"FileVersion\": 3 }"}});
        const QString path = root + "/" + folder + name + "/" + name + ".uproject";
        UIMainWindow w;
        w.start();
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        UProjectFileUtility::openProject(path);
        // Lets pending layout and resize work run before the sizes are compared.
        QCoreApplication::processEvents();
        QCOMPARE(w.size(), QSize(800, 600));
        // The project button must not be squeezed below its size hint to make room for the path.
        QVERIFY(projectButton()->width() >= projectButton()->sizeHint().width());
        auto* title = child<QLabel>("title_label");
        // QTRY waits because the elided text may only be set on a later layout pass; U+2026 is the
        // ellipsis that marks a cut path.
        QTRY_VERIFY(title->text().endsWith(QChar(0x2026)));
        QCOMPARE(title->toolTip(), path);
        // The path ends before the page buttons begin.
        QVERIFY(title->mapTo(&w, QPoint(title->width(), 0)).x() <= child<QWidget>("button_Project")->mapTo(&w, QPoint()).x());
        // Wide enough, the whole path shows.
        w.resize(3000, 600);
        // At 3000 pixels the path fits, so the label shows it unshortened and the tooltip is
        // cleared again.
        QTRY_COMPARE(title->text(), path);
        QVERIFY(title->toolTip().isEmpty());
    }

    // Opens a first, then deletes c on disk and picks it. Nothing is applied and a stays open in
    // both the utility and the setting. c leaves the recent list and the menu, and the status
    // label names c.
    void pickingVanishedRecentWarnsAndOpensNothing()
    {
        const QString a = project("A");
        const QString c = project("C");
        appSettings.recentFiles = QStringList{a, c};
        UIMainWindow w;
        w.start();
        pick(a);
        // The spy starts after a has opened, so it counts only the attempt on c.
        QSignalSpy applied(appInstance, &App::signal_applyProject);
        QVERIFY(QFile::remove(c));
        pick(c);
        QCOMPARE(applied.count(), 0);
        QCOMPARE(UProjectFileUtility::uprojectPath(), a);
        QCOMPARE(appSettings.uprojectFilePath, a);
        QCOMPARE(appSettings.recentFiles, QStringList{a});
        QCOMPARE(menuPaths(), QStringList{a});
        // The status line's own label: other pages' forms use the same object name.
        auto* status = statusBarInstance->findChild<QLabel*>("label_2");
        QVERIFY(status->isVisibleTo(&w));
        QVERIFY(status->text().contains(c));
    }

    // A chosen file that is not a readable project is refused with the reason on the status line:
    // the open project stays, and the file enters neither the recent list nor the setting. A
    // recent entry that is no project file (stored by an older version) is dropped.
    void notAProjectIsRefused_data()
    {
        // One row is a file that is not a project at all; the other is a .uproject whose JSON
        // stops mid-value.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("a README") << "README.md" << QByteArray("# Game\n");
        QTest::newRow("a broken project") << "Broken.uproject" << QByteArray("{ \"FileVersion\": ");
    }
    // Order matters here. At start the notes.txt recent entry is dropped. The first click opens a
    // through the fake dialog. The second click offers the bad file, which must leave everything
    // as a left it.
    void notAProjectIsRefused()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        const QString a = project("A");
        const QString other = root + "/Other/" + fileName;
        // notes.txt sits beside the bad file and is stored as a recent entry, to check that
        // start() drops entries that are not project files.
        QVERIFY(writeTree(root, {{"Other/" + fileName, content}, {"Other/notes.txt", "x"}}));
        appSettings.recentFiles = QStringList{a, root + "/Other/notes.txt"};
        UIMainWindow w;
        w.start();
        QCOMPARE(menuPaths(), QStringList{a});
        dialogAnswer = a;
        projectButton()->click();
        QCOMPARE(UProjectFileUtility::uprojectPath(), a);

        QSignalSpy applied(appInstance, &App::signal_applyProject);
        dialogAnswer = other;
        projectButton()->click();
        QCOMPARE(applied.count(), 0);
        QCOMPARE(UProjectFileUtility::uprojectPath(), a);
        QCOMPARE(appSettings.uprojectFilePath, a);
        QCOMPARE(appSettings.recentFiles, QStringList{a});
        QCOMPARE(menuPaths(), QStringList{a});
        QCOMPARE(child<QLabel>("title_label")->text(), a);
        auto* status = statusBarInstance->findChild<QLabel*>("label_2");
        QVERIFY(status->isVisibleTo(&w));
        // Accepts the path from the tooltip when one is set, otherwise from the label text, since
        // either may carry the full reason.
        const QString shown = status->toolTip().isEmpty() ? status->text() : status->toolTip();
        QVERIFY2(shown.contains(other), qPrintable(shown));
    }

    // The dialog starts in the working directory when no project is stored, in the project's
    // folder after one opens, and back in the working directory when the stored file no longer
    // exists.
    void projectDialogStartsAtTheLastProject()
    {
        const QString a = project("A");
        UIMainWindow w;
        w.start();

        // No stored project: the working directory; cancelling opens nothing.
        QSignalSpy applied(appInstance, &App::signal_applyProject);
        // dialogAnswer is empty here, so this click acts as a cancelled dialog.
        projectButton()->click();
        QCOMPARE(dialogCalls.size(), 1);
        QCOMPARE(dialogCalls[0].folder, QDir::currentPath());
        // Title and filter are compared exactly, so any change to the dialog's wording must be
        // made here too.
        QCOMPARE(dialogCalls[0].title, QString::fromUtf8("uprojectファイルを選択してください"));
        QCOMPARE(dialogCalls[0].filter,
                 QString::fromUtf8("すべてのファイル (*.*);;アンリアル プロジェクト ファイル (*.uproject)"));
        QCOMPARE(applied.count(), 0);

        dialogAnswer = a;
        projectButton()->click();
        QCOMPARE(applied.count(), 1);
        QCOMPARE(child<QLabel>("title_label")->text(), a);
        QCOMPARE(menuPaths().first(), a);

        dialogAnswer.clear();
        projectButton()->click();
        // After opening root/A/A.uproject, the dialog starts in its folder, root + "/A".
        QCOMPARE(dialogCalls.last().folder, root + "/A");

        // A stored project whose file has gone: back to the working directory.
        appSettings.uprojectFilePath = root + "/Gone/Gone.uproject";
        projectButton()->click();
        QCOMPARE(dialogCalls.last().folder, QDir::currentPath());
    }

    // The three page buttons behave as an exclusive group. Each click emits signal_showWidget with
    // its page's EMainViewType, and clicking the checked one emits again without unchecking it.
    // The chosen page is stored in appSettings.lastMainViewType.
    void pageButtonsSwitchPagesAndMirrorThem()
    {
        UIMainWindow w;
        w.start();
        auto* project = child<QPushButton>("button_Project");
        auto* tools = child<QPushButton>("button_Tools");
        auto* settings = child<QPushButton>("button_Settings");
        QSignalSpy pages(&w, &UIMainWindow::signal_showWidget);
        // With default settings, start() shows the Project page.
        QVERIFY(project->isChecked());

        tools->click();
        QCOMPARE(pages.count(), 1);
        // pages[0][0] is the first argument of the first emission, the page type.
        QCOMPARE(pages[0][0].value<EMainViewType>(), EMainViewType::Tools);
        QVERIFY(tools->isChecked() && !project->isChecked() && !settings->isChecked());

        // Clicking the checked button shows its page again and leaves it checked.
        tools->click();
        QCOMPARE(pages.count(), 2);
        QVERIFY(tools->isChecked());

        settings->click();
        QVERIFY(settings->isChecked() && !tools->isChecked());
        // The Settings page is stored as the value 2.
        QCOMPARE(appSettings.lastMainViewType, 2);
    }

    // Clicking the close button emits signal_closeWindow once and leaves the window hidden.
    void closeButtonClosesTheWindow()
    {
        UIMainWindow w;
        w.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy closing(&w, &UIMainWindow::signal_closeWindow);
        child<QPushButton>("titile_close_button")->click();
        QCOMPARE(closing.count(), 1);
        QVERIFY(!w.isVisible());
    }

    // Background widgets of the caption and toolbar start a window move. Page and project buttons
    // do not, and neither does the maximise button, even while disabled.
    void captionBackgroundDragsButButtonsDoNot_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<bool>("drags");
        QTest::newRow("title label") << "title_label" << true;
        QTest::newRow("left area") << "widget" << true;
        QTest::newRow("button area") << "widget_4" << true;
        QTest::newRow("caption's own strip") << "main_caption" << true;
        QTest::newRow("toolbar background") << "main_toolBar" << true;
        QTest::newRow("page button") << "button_Tools" << false;
        QTest::newRow("project button") << "button_ProjectOpen" << false;
        QTest::newRow("disabled maximise") << "titile_max_button" << false;
    }
    // Sends a raw left press and release to the window's QWindow at a point the named widget owns
    // itself. It then counts the system-grab requests the press produced.
    void captionBackgroundDragsButButtonsDoNot()
    {
        QFETCH(QString, widget);
        QFETCH(bool, drags);
        UIMainWindow w;
        w.start();
        w.move(100, 100);
        w.resize(900, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Searched under w itself, so names that repeat elsewhere in the program do not interfere.
        QWidget* target = w.findChild<QWidget*>(widget);
        QVERIFY(target);
        // A point of the target not covered by a child and clear of the resize band.
        QPoint local;
        bool found = false;
        // Scans row by row for the first pixel whose topmost widget is the target itself, not one
        // of its children. Points within 5 pixels of the window's top or left edge are skipped.
        for (int y = 0; y < target->height() && !found; ++y) {
            for (int x = 0; x < target->width() && !found; ++x) {
                const QPoint inWindow = target->mapTo(&w, QPoint(x, y));
                if (w.childAt(inWindow) == target && inWindow.y() > 5 && inWindow.x() > 5) {
                    local = inWindow;
                    found = true;
                }
            }
        }
        QVERIFY(found);
        const QPoint global = w.mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // Delivered to the QWindow rather than to the widget, so the event takes the same route as
        // real mouse input.
        QCoreApplication::sendEvent(w.windowHandle(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(w.windowHandle(), &release);
        // A drag gives exactly one grab with no edges, a move rather than a resize; a button gives
        // none.
        QCOMPARE(grabs.size(), drags ? 1 : 0);
        if (drags)
            QCOMPARE(grabs[0], Qt::Edges());
    }

    // Under the program's own look (Fusion and the built-in style sheet) the project button must
    // be wide enough for its whole text beside the menu arrow; how much room is left over depends
    // on the font, hence several sizes.
    void projectButtonShowsItsWholeText_data()
    {
        // Five rows, at 8 to 12 points, because the spare room beside the arrow changes with the
        // font size.
        QTest::addColumn<int>("pointSize");
        for (int size : {8, 9, 10, 11, 12})
            QTest::newRow(qPrintable(QString("%1 pt").arg(size))) << size;
    }
    void projectButtonShowsItsWholeText()
    {
        QFETCH(int, pointSize);
        // Restores the application font and clears the style sheet whenever the test leaves,
        // including the early return of a failed QVERIFY.
        struct LookGuard
        {
            // Captured when the guard is built, before the test changes the font.
            QFont font = QApplication::font();
            ~LookGuard()
            {
                qApp->setStyleSheet(QString());
                QApplication::setFont(font);
            }
        } guard;
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QFile sheet(":/res/style.qss");
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        QFont font = guard.font;
        font.setPointSize(pointSize);
        QApplication::setFont(font);

        // A standalone caption, with no main window, so only the style sheet, font and the
        // caption's own layout decide the button's size.
        UIMainCaption caption;
        caption.ensurePolished();
        auto* button = caption.findChild<QToolButton*>("button_ProjectOpen");
        QVERIFY(button);
        QCOMPARE(button->text(), QString::fromUtf8("プロジェクト"));

        // The label is drawn from the left; were the text cut short at the button's own width,
        // the icon-and-text part would differ from the same button drawn wider.
        button->resize(button->sizeHint().expandedTo(button->minimumSize()));
        const QImage own = button->grab().toImage();
        // The same button 80 pixels wider and of equal height; a label with enough room draws
        // identically in both images.
        button->resize(own.width() + 80, own.height());
        const QImage wide = button->grab().toImage();
        // Ignores the rightmost 16 pixels, where the arrow part is drawn; for example, a 120-pixel
        // button compares columns 0 to 103.
        const int clearOfArrow = own.width() - 16;
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < clearOfArrow; ++x) {
                // Any differing pixel left of the arrow means the label was laid out differently
                // at the button's own width, that is, shortened.
                if (own.pixel(x, y) != wide.pixel(x, y))
                    QFAIL(qPrintable(QString("text cut short at width %1 (pixel %2, %3)").arg(own.width()).arg(x).arg(y)));
            }
        }
    }
};

KESTRUM_TEST_MAIN(tst_Caption)

#include "tst_caption.moc"
