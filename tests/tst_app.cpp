/*
 * Tests App's start-up helpers: reading QTDIR, loading Qt's Japanese translation, the dark Fusion
 * palette, and a full run. The full run is driven from a zero-delay timer that inspects the shown
 * window, triggers its refresh action under several project states and then closes the window.
 * Every QTDIR-prefixed variable is cleared before the tests that read it, so initTestCase saves
 * QTDIR and cleanupTestCase puts it back. The main macro's beforeApplication hook writes a
 * one-class template folder into the sandbox working directory, which runStartsAndRefreshes later
 * expects to find loaded. Status messages are caught by swapping the process's status sink for a
 * lambda that appends to a list.
 */
#include "core/App.h"
#include "core/App_p.h"
#include "core/AppSettings.h"
#include "core/ClassTemplate.h"
#include "platform/QtAwesome.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "testmain.h"
#include "testutil.h"
#include "Program.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QProcess>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QtTest>


namespace {

// Removes every variable whose name begins with QTDIR, not only QTDIR itself, by cutting each
// "NAME=value" entry at its first '=': "QTDIR=a=b" unsets "QTDIR".
void unsetQtDirEntries()
{
    for (const QString& entry : QProcess::systemEnvironment()) {
        if (entry.startsWith(QLatin1String("QTDIR")))
            qunsetenv(entry.left(entry.indexOf(QLatin1Char('='))).toLocal8Bit().constData());
    }
}

// A translation file with only the header: enough for QTranslator::load to accept it.
QByteArray emptyQm()
{
    // The table is copied whole; sizeof magic is 16, so no terminating zero is added or expected.
    const unsigned char magic[16] = {0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                                     0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD};
    return QByteArray(reinterpret_cast<const char*>(magic), sizeof magic);
}

// One message as the status sink receives it, kept so the level and display time can be checked
// after the run.
struct Status
{
    EStatusLevel level;
    QString text;
    // Display time in milliseconds; the refresh message is expected with 5000.
    int msec;
};

// A local style.qss replaces the whole sheet, so whether the sheet starts with this selector tells
// the built-in sheet from a loaded one.
const char builtInFirstRule[] = "QToolTip";

} // namespace

class tst_App : public QObject
{
    Q_OBJECT
    QByteArray savedQtDir;
    // Separates an unset QTDIR from one set to empty, since qgetenv returns empty bytes for both
    // and the tests treat them differently.
    bool hadQtDir = false;

private slots:
    // Runs before any test clears the QTDIR entries, so the user's value is still there to save.
    void initTestCase()
    {
        hadQtDir = qEnvironmentVariableIsSet("QTDIR");
        savedQtDir = qgetenv("QTDIR");
    }
    void cleanupTestCase()
    {
        unsetQtDirEntries();
        if (hadQtDir)
            qputenv("QTDIR", savedQtDir);
    }

    // A null expected value means the fallback only has to be non-empty; an empty string means the
    // result must be empty.
    void qtDirectory_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected"); // null: any non-empty fallback
        QTest::newRow("absent") << false << QByteArray() << QString();
        // An explicitly empty QTDIR must come back empty, not replaced by the fallback.
        QTest::newRow("empty") << true << QByteArray("") << QString("");
        QTest::newRow("path") << true << QByteArray("/opt/qt5") << QString("/opt/qt5");
        // Checks the value is read whole rather than cut at its own '='.
        QTest::newRow("value with equals sign") << true << QByteArray("a=b") << QString("a=b");
    }
    void qtDirectory()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        unsetQtDirEntries();
        if (set)
            qputenv("QTDIR", value);
        const QString dir = App::Impl::qtDirectory();
        if (expected.isNull())
            QVERIFY(!dir.isEmpty());
        else
            QCOMPARE(dir, expected);
    }

    // An empty QTDIR suppresses Qt's Japanese texts; any other value, or none, does not. The file
    // is looked for in the working directory.
    void loadTranslation_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("no QTDIR, file") << false << QByteArray() << true << true;
        QTest::newRow("no QTDIR, no file") << false << QByteArray() << false << false;
        // Only this row has the file present and still expects no load: an empty QTDIR switches
        // the Japanese texts off.
        QTest::newRow("empty QTDIR, file") << true << QByteArray("") << true << false;
        QTest::newRow("QTDIR set, file") << true << QByteArray("/opt/qt5") << true << true;
        QTest::newRow("QTDIR set, no file") << true << QByteArray("/opt/qt5") << false << false;
    }
    void loadTranslation()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, value);
        QFETCH(bool, hasFile);
        QFETCH(bool, loaded);
        unsetQtDirEntries();
        if (set)
            qputenv("QTDIR", value);
        // A relative path, so it lands in the sandbox working directory where loadTranslation
        // looks.
        QDir().mkpath("translations");
        // Drops a file left by an earlier row, so hasFile alone decides whether one exists.
        QFile::remove("translations/qt_ja.qm");
        if (hasFile)
            QVERIFY(writeTree(QDir::currentPath(), {{"translations/qt_ja.qm", emptyQm()}}));
        QTranslator translator;
        QCOMPARE(App::Impl::loadTranslation(translator), loaded);
        // Removes the file and QTDIR again so later tests start without either.
        QFile::remove("translations/qt_ja.qm");
        unsetQtDirEntries();
    }

    // applyTheme(true) must switch the style to Fusion and install the dark palette; each row
    // names one group and role with its expected color, and all rows are checked.
    void darkPalette()
    {
        App::Impl::applyTheme(true);
        QCOMPARE(QApplication::style()->objectName(), QString("fusion"));
        const QPalette p = QApplication::palette();
        const QColor disabled(127, 127, 255);
        const QColor accent(42, 130, 218);
        struct Row { QPalette::ColorGroup group; QPalette::ColorRole role; QColor color; };
        const Row rows[] = {
            {QPalette::Active, QPalette::Window, QColor("#222222")},
            {QPalette::Inactive, QPalette::WindowText, Qt::white},
            {QPalette::Active, QPalette::Base, QColor("#3E3E3E")},
            {QPalette::Active, QPalette::AlternateBase, QColor("#222222")},
            {QPalette::Active, QPalette::ToolTipBase, Qt::white},
            {QPalette::Active, QPalette::ToolTipText, Qt::white},
            {QPalette::Active, QPalette::Text, Qt::white},
            {QPalette::Disabled, QPalette::Text, disabled},
            {QPalette::Active, QPalette::Button, QColor("#666666")},
            {QPalette::Active, QPalette::ButtonText, Qt::white},
            {QPalette::Disabled, QPalette::ButtonText, disabled},
            {QPalette::Active, QPalette::BrightText, Qt::red},
            {QPalette::Active, QPalette::Link, accent},
            {QPalette::Active, QPalette::Highlight, accent},
            {QPalette::Inactive, QPalette::Highlight, accent},
            {QPalette::Active, QPalette::HighlightedText, Qt::black},
            {QPalette::Disabled, QPalette::HighlightedText, disabled},
            {QPalette::Disabled, QPalette::Window, QColor("#222222")},
        };
        for (const Row& r : rows)
            QCOMPARE(p.color(r.group, r.role), r.color);
    }

    // The whole start-up: icon provider, theme, templates from the working directory, the window
    // with its refresh key, the built-in style sheet; closing the window ends the run.
    void runStartsAndRefreshes()
    {
        // Filled inside the timer callback, because runProgram blocks until the window closes; it
        // is checked only after it returns.
        struct Seen
        {
            bool iconFontReady = false;
            QString title;
            QString styleSheetAtStart;
            QList<Status> plainRefresh;
            QString styleSheetAfterPlain;
            QList<Status> localRefresh;
            QString styleSheetAfterLocal;
            bool refreshKeyFound = false;
        } seen;

        // F5 and the project: what was open and how often signal_applyProject came.
        struct ProjectStep
        {
            QString opened;
            int applied = 0;
            QStringList lastStatus;
            QStringList moduleNames;
        };
        // Four successive F5 presses: no project recorded, a recorded file that never existed, a
        // copy of the sample game, and that same project after its file is deleted.
        ProjectStep noProject, vanishedBeforeOpen, existing, vanishedAfterOpen;
        QString sampleProject;

        // Ensures the start uses the built-in style sheet, not a leftover local file.
        QFile::remove("main/src/style.qss");
        // A zero-delay timer fires once runProgram's event loop is running, by which time the main
        // window is shown.
        QTimer::singleShot(0, [&] {
            QWidget* window = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    window = w;
            // No visible window means start-up failed; exiting with 1 makes the QCOMPARE on
            // runProgram fail.
            if (!window) {
                QApplication::exit(1);
                return;
            }
            seen.title = window->windowTitle();
            // Checks the global icon font's default options and that it can build a gear icon.
            seen.iconFontReady = iconFont && iconFont->defaultOption("color") == QVariant("#FFF")
                && iconFont->defaultOption("color-disabled") == QVariant("#666")
                && qFuzzyCompare(iconFont->defaultOption("scale-factor").toDouble(), 0.75)
                && !iconFont->icon(fa::fa_solid, fa::gear).isNull();
            seen.styleSheetAtStart = qApp->styleSheet();

            // The refresh action is found by the standard Refresh key sequence; if none exists,
            // the triggers below are skipped and refreshKeyFound fails the test.
            QAction* refresh = nullptr;
            for (QAction* a : window->actions())
                if (a->shortcut() == QKeySequence(QKeySequence::Refresh))
                    refresh = a;
            seen.refreshKeyFound = refresh != nullptr;

            // The sink captures this pointer by reference, so moving it to another list redirects
            // later messages; the sink is cleared before the callback returns, while the pointer
            // still exists.
            QList<Status>* record = &seen.plainRefresh;
            setStatusSink([&record](EStatusLevel level, const QString& text, int msec) {
                record->append({level, text, msec});
            });
            if (refresh)
                refresh->trigger();
            seen.styleSheetAfterPlain = qApp->styleSheet();

            // With a local style.qss present, the next refresh must make the application sheet
            // exactly this file's text.
            writeTree(QDir::currentPath(), {{"main/src/style.qss", "QLabel { color: #123456; }\n"}});
            record = &seen.localRefresh;
            if (refresh)
                refresh->trigger();
            seen.styleSheetAfterLocal = qApp->styleSheet();
            QFile::remove("main/src/style.qss");

            int applied = 0;
            QList<Status> statuses;
            record = &statuses;
            const auto c = QObject::connect(appInstance, &App::signal_applyProject, [&applied] { ++applied; });
            // Each press resets the counters, triggers refresh, and records the open project path,
            // every status text and the module names.
            auto pressF5 = [&](ProjectStep& step) {
                applied = 0;
                statuses.clear();
                if (refresh)
                    refresh->trigger();
                step.opened = UProjectFileUtility::uprojectPath();
                step.applied = applied;
                for (const Status& st : statuses)
                    step.lastStatus.append(st.text);
                step.moduleNames = appInstance->projectModuleNames();
            };
            appSettings.uprojectFilePath.clear();
            pressF5(noProject);
            // A path inside the sandbox that is never created.
            appSettings.uprojectFilePath = QDir::currentPath() + "/Gone/Gone.uproject";
            pressF5(vanishedBeforeOpen);
            sampleProject = copySampleGame(QDir::currentPath() + "/SampleGame");
            appSettings.uprojectFilePath = sampleProject;
            pressF5(existing);
            // Deletes the .uproject after it was opened, so the fourth press meets a missing file
            // while a project is open.
            QFile::remove(sampleProject);
            pressF5(vanishedAfterOpen);
            QObject::disconnect(c);

            setStatusSink({});
            window->close();
        });
        // runProgram returns the event loop's exit code; 0 means the window was found and closed.
        QCOMPARE(runProgram(*appInstance), 0);

        QVERIFY(seen.iconFontReady);
        QCOMPARE(seen.title, QString("Kestrum"));
        QVERIFY(seen.styleSheetAtStart.startsWith(builtInFirstRule));
        QVERIFY(seen.styleSheetAtStart.contains("#titile_close_button:hover"));
        QVERIFY(seen.refreshKeyFound);

        // A refresh with no local sheet sends exactly one Info message and leaves the sheet as it
        // was at start.
        QCOMPARE(seen.plainRefresh.size(), 1);
        QCOMPARE(seen.plainRefresh[0].level, EStatusLevel::Info);
        QCOMPARE(seen.plainRefresh[0].text, QString("最新の情報に更新しました"));
        QCOMPARE(seen.plainRefresh[0].msec, 5000);
        QCOMPARE(seen.styleSheetAfterPlain, seen.styleSheetAtStart);

        QCOMPARE(seen.localRefresh.size(), 1);
        QCOMPARE(seen.localRefresh[0].text, QString("スタイルシートを更新しました"));
        QCOMPARE(seen.styleSheetAfterLocal, QString("QLabel { color: #123456; }\n"));

        // No project, or a recorded file that is gone: nothing is opened; the message says which.
        const QStringList refreshed{"最新の情報に更新しました"};
        for (const ProjectStep* step : {&noProject, &vanishedBeforeOpen}) {
            QCOMPARE(step->opened, QString());
            QCOMPARE(step->applied, 0);
            QCOMPARE(step->moduleNames, QStringList());
        }
        QCOMPARE(noProject.lastStatus, refreshed);
        QCOMPARE(vanishedBeforeOpen.lastStatus,
                 QStringList{"プロジェクトファイルが見つかりません: " + QDir::currentPath() + "/Gone/Gone.uproject"});
        QVERIFY(!sampleProject.isEmpty());
        QCOMPARE(existing.opened, sampleProject);
        QCOMPARE(existing.applied, 1);
        // Only the last message is compared, since opening may send others first; value() on an
        // empty list gives a null string, so the comparison fails rather than crashing.
        QCOMPARE(existing.lastStatus.value(existing.lastStatus.size() - 1), "最新の情報に更新しました: " + sampleProject);
        QCOMPARE(existing.moduleNames, QStringList({"SampleGame", "SampleGameEditor"}));
        // The project stays as it was when its file vanished, and the message says why.
        QCOMPARE(vanishedAfterOpen.opened, sampleProject);
        QCOMPARE(vanishedAfterOpen.applied, 0);
        QCOMPARE(vanishedAfterOpen.lastStatus, QStringList{"プロジェクトファイルが見つかりません: " + sampleProject});

        // ".template" was looked for in the working directory at start.
        QCOMPARE(App::templateDirectory(), QDir::currentPath() + "/.template");
        // The AMyActor.h and AMyActor.cpp pair written by beforeApplication must yield exactly one
        // template, named MyActor.
        QVERIFY(App::classTemplates());
        QCOMPARE(App::classTemplates()->size(), 1);
        QCOMPARE(App::classTemplates()->at(0).name, QString("MyActor"));
    }

    // The static emitApplyProject must reach connections made on appInstance exactly once.
    void emitApplyProjectReachesListeners()
    {
        int calls = 0;
        const auto c = QObject::connect(appInstance, &App::signal_applyProject, [&calls] { ++calls; });
        App::emitApplyProject();
        QObject::disconnect(c);
        QCOMPARE(calls, 1);
    }
};

// beforeApplication runs before the application exists; an existing Kestrum.json means the working
// directory is not a fresh sandbox, and the start-up checks would not hold.
KESTRUM_TEST_MAIN_WITH(tst_App, KestrumApp,
    setup.beforeApplication = [] {
        if (QFile::exists("Kestrum.json"))
            qFatal("the sandbox working directory is not empty");
        writeTree(QDir::currentPath(), {{".template/AMyActor.h", "class AMyActor {};\n"},
                                        {".template/AMyActor.cpp", "#include \"AMyActor.h\"\n"}});
    })

#include "tst_app.moc"
