/*
 * Times program start-up from outside by launching child processes and reading their standard
 * output. timeStartup makes a fresh temporary working directory and, with a project, writes a
 * Kestrum.json naming it there. It then starts either kestrum-bench-bare or this same binary with
 * "startup-child", and notes when the "exposed" and "project" lines arrive. In the child,
 * startupChild builds App and installs StartWatch as an app-wide event filter, which prints
 * "exposed" at the main window's first expose; with a project, the handler for signal_applyProject
 * prints "project" and quits. startupCommand and compareStartup repeat these starts run by run and
 * compare medians with the bare window.
 */
#include "BenchStartup.h"

#include "BenchOps.h"
#include "Program.h"
#include "core/App.h"
#include "window/UIMainWindow.h"

#include <algorithm>
#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

namespace {

// The flush makes each marker reach the parent's pipe as soon as it is printed, so the parent's
// waitForReadyRead wakes on it instead of waiting for the buffer to fill.
void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Notes the main window's first expose; with a project waits for it to be applied and shown.
class StartWatch : public QObject
{
public:
    // Set before the event loop runs. When true, StartWatch leaves quitting to the project handler
    // in startupChild.
    bool waitForProject = false;
    // Keeps the "exposed" marker to a single print, because the window can be exposed again later.
    bool exposed = false;

    // Returns false in every case, so every event still reaches its target. Only an expose of the
    // main window's own native window counts, and only once isExposed reports true. Events that
    // arrive before mainWindowInstance exists are passed over.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!exposed && event->type() == QEvent::Expose && mainWindowInstance
            && watched == mainWindowInstance->windowHandle() && mainWindowInstance->windowHandle()->isExposed()) {
            exposed = true;
            say("exposed");
            // The zero-delay single shot quits on the next turn of the loop, after the current
            // expose has been handled.
            if (!waitForProject)
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

} // namespace

int startupChild(int& argc, char** argv, const QStringList& args)
{
    // Offscreen is chosen only when neither a platform nor an X display is set, so a run on a
    // desktop still maps a real window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only critical and fatal messages are printed, and they go to stderr; all other messages are
    // dropped, so stdout carries only the markers.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    App app(argc, argv);
    StartWatch watch;
    // Any argument counts as a project, because the parent passes the .uproject path as the only
    // argument after "startup-child".
    watch.waitForProject = !args.isEmpty();
    app.installEventFilter(&watch);
    if (watch.waitForProject) {
        // The rows are shown once the event loop has painted what the project brought.
        QObject::connect(&app, &App::signal_applyProject, &app, [] {
            QTimer::singleShot(0, qApp, [] {
                say("project");
                QCoreApplication::quit();
            });
        });
    }
    // The program's return value becomes the child's exit code, and timeStartup counts a start as
    // good only if that code is 0.
    return runProgram(app);
}

// Both times are zeroed first, so a time still at 0 afterwards means its marker never arrived.
bool timeStartup(const QString& uproject, bool bare, double* exposedMs, double* projectMs)
{
    *exposedMs = *projectMs = 0;
    QTemporaryDir work;
    if (!work.isValid())
        return false;
    // Without a project the working directory stays empty, so the child starts with no settings
    // file in it.
    if (!uproject.isEmpty()) {
        QJsonObject settings;
        settings[QStringLiteral("uprojectFilePath")] = uproject;
        QFile file(work.path() + QStringLiteral("/Kestrum.json"));
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(settings).toJson()) < 0)
            return false;
    }
    QProcess process;
    process.setWorkingDirectory(work.path());
    // The child's stderr goes straight to ours, so only stdout is read when looking for markers.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString dir = QCoreApplication::applicationDirPath();
    // The clock starts before process.start, so the time includes launching the process.
    QElapsedTimer clock;
    clock.start();
    if (bare)
        process.start(dir + QStringLiteral("/kestrum-bench-bare"), QStringList());
    else
        process.start(QCoreApplication::applicationFilePath(),
                      uproject.isEmpty() ? QStringList{QStringLiteral("startup-child")}
                                         : QStringList{QStringLiteral("startup-child"), uproject});
    QByteArray out;
    // The bare window never prints "project", so only a start of ours with a project waits for
    // that marker.
    const bool wantProject = !bare && !uproject.isEmpty();
    // Output is read as it arrives, and each time is taken at the first read whose buffer holds
    // the marker. The loop stops after 60 s, when no more output comes, or once every expected
    // marker has been seen.
    while (clock.elapsed() < 60000) {
        if (!process.waitForReadyRead(60000))
            break;
        out += process.readAllStandardOutput();
        // Milliseconds with a fraction: for example, 312456789 ns gives 312.456789 ms.
        const double now = double(clock.nsecsElapsed()) / 1e6;
        // The whole buffer is searched, not just the last read, so a marker split across two reads
        // is still found.
        if (*exposedMs == 0 && out.contains("exposed\n"))
            *exposedMs = now;
        if (*projectMs == 0 && out.contains("project\n"))
            *projectMs = now;
        if (*exposedMs > 0 && (!wantProject || *projectMs > 0))
            break;
    }
    // A child that has not exited within 30 s more is killed, and the start fails with its times
    // discarded.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && *exposedMs > 0
        && (!wantProject || *projectMs > 0);
}

// "--runs N" sets the run count. A count that is not a number, or is below 1, becomes 1. The first
// other argument is resolved with findUProject; a second one clears the project, which then fails
// the usage check.
int startupCommand(const QStringList& args)
{
    int runs = 5;
    QString uproject;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
            runs = qMax(1, args.at(++i).toInt());
        else if (uproject.isEmpty())
            uproject = findUProject(args.at(i));
        else
            uproject.clear();
    }
    // Arguments with no resolved project are a usage error, unless they are exactly "--runs N".
    // For example, "--runs 3" times starts without a project.
    if (!args.isEmpty() && uproject.isEmpty() && !(args.size() == 2 && args.at(0) == QLatin1String("--runs"))) {
        std::fprintf(stderr, "usage: startup [DIR] [--runs N]\n");
        return 2;
    }
    QVector<double> bare, ours, oursProject, oursProjectShown;
    // Each run times the bare window, then ours, then ours with the project, so the samples of
    // each kind alternate within the same span of time.
    for (int run = 0; run < runs; ++run) {
        double exposed = 0, project = 0;
        if (!timeStartup(QString(), true, &exposed, &project))
            return std::fprintf(stderr, "kestrum-bench startup: the bare window failed\n"), 1;
        bare.append(exposed);
        if (!timeStartup(QString(), false, &exposed, &project))
            return std::fprintf(stderr, "kestrum-bench startup: the program failed\n"), 1;
        ours.append(exposed);
        if (!uproject.isEmpty()) {
            if (!timeStartup(uproject, false, &exposed, &project))
                return std::fprintf(stderr, "kestrum-bench startup: the program failed with the project\n"), 1;
            oursProject.append(exposed);
            oursProjectShown.append(project);
        }
    }
    // Every ratio divides by the bare median: for example, 240 ms against 200 ms prints 1.20x.
    const double reference = median(bare);
    std::printf("bare Qt main window: %.1f ms to its first expose\n", reference);
    std::printf("start-up: %.1f ms to the window (%.2fx)\n", median(ours), median(ours) / reference);
    if (!uproject.isEmpty())
        std::printf("start-up with the last project: %.1f ms to the window (%.2fx), %.1f ms to its tree (%.2fx)\n",
                    median(oursProject), median(oursProject) / reference, median(oursProjectShown),
                    median(oursProjectShown) / reference);
    return 0;
}

// Makes the same three starts as startupCommand, always with the project, with progress on stderr
// and the result as a Markdown table.
bool compareStartup(const QString& uproject, int runs)
{
    QVector<double> bare, ours, oursProject, oursProjectShown;
    for (int run = 0; run < runs; ++run) {
        std::fprintf(stderr, "start-up: run %d of %d\n", run + 1, runs);
        double exposed = 0, project = 0;
        // Each "(append, false)" records the time just taken and yields false, so the chain goes
        // on to the next start. Any failed start ends the chain and returns false.
        if (!timeStartup(QString(), true, &exposed, &project) || (bare.append(exposed), false)
            || !timeStartup(QString(), false, &exposed, &project) || (ours.append(exposed), false)
            || !timeStartup(uproject, false, &exposed, &project))
            return false;
        oursProject.append(exposed);
        oursProjectShown.append(project);
    }
    const double reference = median(bare);
    // A ratio at or under the limit prints "met": for example, 230 / 200 = 1.15 against a limit of
    // 1.2.
    const auto row = [reference](const char* what, double ms, double limit) {
        const double ratio = ms / reference;
        std::printf("| %s | %.1f | %.1f | %.2f | <= %.1fx %s |\n", what, ms, reference, ratio, limit,
                    ratio <= limit ? "met" : "MISSED");
    };
    // The platform label follows the choice startupChild makes: QT_QPA_PLATFORM when it is set,
    // offscreen when there is no DISPLAY, otherwise labelled xcb.
    std::printf("\n| start-up (platform %s) | ours (ms) | bare Qt main window (ms) | ratio | target |\n"
                "|---|---:|---:|---:|---|\n",
                qPrintable(!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? qEnvironmentVariable("QT_QPA_PLATFORM")
                           : qEnvironmentVariableIsEmpty("DISPLAY")         ? QStringLiteral("offscreen")
                                                                            : QStringLiteral("xcb")));
    row("to the mapped window", median(ours), 1.2);
    row("to the mapped window, last project reopening", median(oursProject), 1.2);
    // The time to the project's tree has no target, so the last cell stays empty.
    std::printf("| to the last project's tree (reference: the bare window) | %.1f | %.1f | %.2f | |\n",
                median(oursProjectShown), reference, median(oursProjectShown) / reference);
    std::fflush(stdout);
    return true;
}
