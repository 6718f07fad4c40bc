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
#include <QScopeGuard>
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

        QProcess program;
        program.setWorkingDirectory(dir);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(KESTRUM_PROGRAM, QStringList());
        QVERIFY(program.waitForStarted());
        const auto stop = qScopeGuard([&program] {
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished();
            }
        });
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
