#include "core/App.h"
#include "core/ProjectSaveData.h"
#include "core/UProjectFileUtility.h"
#include "testmain.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <csignal>

namespace {
// Whether the process has a handler of its own for the signal (Linux: "SigCgt" in its status).
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// The command line an application of the test gets.
struct Arguments
{
    int argc = 1;
    char name[12] = "tst_appexit";
    char* argv[2] = {name, nullptr};
};
// The program as a user starts it, in a working directory of its own, offscreen; its error
// output to a file when one is named. Killed if the test leaves it running.
struct StartedProgram
{
    explicit StartedProgram(const QString& dir, const QString& errorFile = QString())
    {
        process.setWorkingDirectory(dir);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        if (errorFile.isEmpty())
            process.setProcessChannelMode(QProcess::ForwardedChannels);
        else
            process.setStandardErrorFile(errorFile);
        process.start(KESTRUM_PROGRAM, QStringList());
    }
    ~StartedProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    QProcess process;
};
} // namespace

// A first run (no "Kestrum.json" at start) leaves one with every key once the App is gone.
class tst_AppExit : public QObject
{
    Q_OBJECT
private slots:
    void settingsWrittenAtExit()
    {
        QVERIFY(!QFile::exists("Kestrum.json"));
        {
            Arguments arguments;
            App app(arguments.argc, arguments.argv);
        }
        QFile f("Kestrum.json");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        QVERIFY(doc.isObject());
        QStringList keys = doc.object().keys();
        QStringList expected = {
            "pos", "size", "toolWindowPosition", "toolWindowSize", "outputMode", "outputEncoding",
            "flag", "selectTool", "lastMainViewType", "unrealProjectFile_Plugins", "pathColor",
            "recentFiles", "expandNodes", "splitter", "splitterUIModuleSelect", "splitter_ViewTools",
            "splitter_PathColor", "header_UIViewR_SourceFiles", "uiToolJunkRemoveHeader",
            "uiToolRedirecter_Header", "enginePath", "uprojectFilePath", "unrealVersionSelectorExePath"};
        keys.sort();
        expected.sort();
        QCOMPARE(keys, expected);
    }

    // The program as a user starts it, in a working directory of its own, ended by Ctrl+C or a
    // plain kill: it ends as closing its window does. The settings file keeps what the program
    // read and holds what closing the window stores (the splitter's state, empty before).
    void signalEndsAsClosingDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void signalEndsAsClosingDoes()
    {
        QFETCH(int, signal);
        Arguments arguments;
        QCoreApplication app(arguments.argc, arguments.argv);
        const QString dir = QDir::currentPath() + "/run-" + QTest::currentDataTag();
        QVERIFY(writeTree(dir, {{"Kestrum.json", R"({"enginePath": "/opt/ue/Engine", "splitter": "", "size": "800 600"})"}}));

        StartedProgram started(dir);
        QProcess& program = started.process;
        QVERIFY(program.waitForStarted());
        // Sent before the handler is set, the signal would end it the default way.
        QTRY_VERIFY_WITH_TIMEOUT(catches(program.processId(), signal), 30000);
        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        const QJsonObject settings = QJsonDocument::fromJson(fileBytes(dir + "/Kestrum.json")).object();
        QCOMPARE(settings.value("enginePath").toString(), QString("/opt/ue/Engine"));
        QVERIFY(!settings.value("splitter").toString().isEmpty());
        QCOMPARE(settings.value("size").toString(), QString("800 600"));
        QCOMPARE(settings.keys().size(), 23);
    }

    // Ended in a way it cannot handle (kill -9; so also when its display dies or it crashes), the
    // program has written already what changed a moment before: here what its start changed, a
    // size no screen is used at made usable, the splitter's state and the project opened at start
    // first among the recent files. Its error output goes to a file, as when the terminal's job
    // control cannot hand it Ctrl+C. Showing the project wrote nothing into it.
    void killedProgramKeptItsSettings()
    {
        Arguments arguments;
        QCoreApplication app(arguments.argc, arguments.argv);
        const QString dir = QDir::currentPath() + "/run-killed";
        const QString uproject = copySampleGame(dir + "/SampleGame");
        QVERIFY(!uproject.isEmpty());
        const QString projectDir = QFileInfo(uproject).path();
        const QMap<QString, QByteArray> projectBefore = snapshot(projectDir);
        const QJsonObject start{{"size", "100 100"}, {"splitter", ""}, {"enginePath", "/opt/ue/Engine"},
                                {"uprojectFilePath", uproject}};
        QVERIFY(writeTree(dir, {{"Kestrum.json", QJsonDocument(start).toJson()}}));

        StartedProgram started(dir, dir + "/kestrum.log");
        QProcess& program = started.process;
        QVERIFY(program.waitForStarted());
        const auto settings = [&dir] { return QJsonDocument::fromJson(fileBytes(dir + "/Kestrum.json")).object(); };
        QTRY_VERIFY_WITH_TIMEOUT(settings().value("size").toString() != "100 100"
                                     && !settings().value("splitter").toString().isEmpty()
                                     && settings().value("recentFiles").toVariant().toStringList() == QStringList{uproject},
                                 30000);
        QCOMPARE(::kill(pid_t(program.processId()), SIGKILL), 0);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);

        const QJsonObject kept = settings();
        QCOMPARE(kept.keys().size(), 23);
        QCOMPARE(kept.value("size").toString(), QString("800 600"));
        QCOMPARE(kept.value("enginePath").toString(), QString("/opt/ue/Engine"));
        QCOMPARE(snapshot(projectDir), projectBefore);
    }

    // The open project's lists reach its save file when the program ends, if they changed since
    // it was read; a project whose lists did not change gets no file.
    void projectListsWrittenAtExit_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("a module remembered") << true;
        QTest::newRow("nothing changed") << false;
    }
    void projectListsWrittenAtExit()
    {
        QFETCH(bool, changed);
        const QString uproject = copySampleGame(QDir::currentPath() + "/exit-" + QTest::currentDataTag());
        const QString saveFile = QFileInfo(uproject).path() + "/SampleGame.kestrum";
        QVERIFY(!uproject.isEmpty() && !QFileInfo::exists(saveFile));
        {
            Arguments arguments;
            App app(arguments.argc, arguments.argv);
            QVERIFY(UProjectFileUtility::openProject(uproject));
            if (changed)
                projectSaveData.modules.append("OnlineSubsystem");
        }
        if (changed) {
            const QJsonObject saved = QJsonDocument::fromJson(fileBytes(saveFile)).object();
            QCOMPARE(saved.value("modules").toVariant().toStringList(), QStringList({"OnlineSubsystem"}));
        } else {
            QVERIFY(!QFileInfo::exists(saveFile));
        }
    }
};

KESTRUM_TEST_MAIN_WITH(tst_AppExit, NoApplication, (void)0)

#include "tst_appexit.moc"
