/*
 * Measures how long the main window goes without turning its event loop while it carries out real
 * operations. runGaps builds the full window in this process, adds 2,000 headers to the first
 * module, and then performs open, list, select, F5 and three F2 renames through key events.
 * measure runs each one while a Heartbeat timer records the longest gap, and report prints one
 * "gap" line per operation. compareGaps starts runGaps in a child process on a fresh copy for each
 * run, parses those lines and prints the median gap of each operation from gapOperations.
 */
#include "BenchGaps.h"

#include "BenchOps.h"
#include "ProgramParts.h"
#include "core/App.h"
#include "core/PathUtility.h"
#include "core/UProjectFileUtility.h"
#include "core/UserPrompt.h"
#include "editors/UIViewR_SourceFiles.h"
#include "window/HTreeWidget.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/UIMainWindow.h"
#include "window/UIViewL.h"

#include <cstdio>
#include <functional>
#include <algorithm>
#include <QAction>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidgetItemIterator>

namespace {

// Turns every few milliseconds while the event loop runs; the longest time between two turns is
// the longest the window could not answer.
class Heartbeat
{
public:
    // A precise 2 ms timer: while the loop turns freely, the gaps stay near 2 ms, and any stretch
    // of blocking work shows up as one long gap.
    Heartbeat()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(2);
        QObject::connect(&timer, &QTimer::timeout, [this] { beat(); });
    }
    // The clock restarts here, so last = 0 marks this moment and the first gap is measured from
    // start().
    void start()
    {
        longest = 0;
        clock.start();
        last = 0;
        timer.start();
    }
    // The last beat counts the time since the previous turn, so blocking work right before stop
    // isn't lost; the result is in ms.
    double stop()
    {
        beat();
        timer.stop();
        return double(longest) / 1e6;
    }

private:
    // Beats at 0, 2 and 150 ms give a longest gap of 148 ms.
    void beat()
    {
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - last);
        last = now;
    }
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};

// done is false when the deadline passed first; totalMs doesn't include the settling time.
struct Outcome
{
    bool done = false;
    double longestGapMs = 0;
    double totalMs = 0;
};

// Runs the action from the event loop, as a click would, and lets the loop run until done()
// holds and then a little longer, for work the operation leaves to later turns.
Outcome measure(Heartbeat& heart, const std::function<void()>& action, const std::function<bool()>& done)
{
    Outcome outcome;
    QElapsedTimer clock;
    clock.start();
    heart.start();
    QTimer::singleShot(0, action);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    while (!(outcome.done = done()) && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    outcome.totalMs = double(clock.nsecsElapsed()) / 1e6;
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    outcome.longestGapMs = heart.stop();
    return outcome;
}

// Null until the tree view exists, so the done() checks can be called before the project is open.
HTreeWidget* projectTree()
{
    return treeViewInstance ? treeViewInstance->findChild<HTreeWidget*>() : nullptr;
}

// Walks every tree item and compares cleaned paths, so doubled or trailing slashes still match;
// returns null while the row isn't there yet.
ItemL_SourceDirectory* folderRow(const QString& path)
{
    HTreeWidget* tree = projectTree();
    if (!tree)
        return nullptr;
    const QString clean = QDir::cleanPath(path);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        auto* row = dynamic_cast<ItemL_SourceDirectory*>(*it);
        if (row && QDir::cleanPath(row->path) == clean)
            return row;
    }
    return nullptr;
}

// Types a new name into the open editor of a tree and presses Enter, as a user does after F2.
bool typeName(QAbstractItemView* view, const QString& name)
{
    // The last visible line edit among the view's children is taken as the open name editor.
    QLineEdit* editor = nullptr;
    for (QLineEdit* edit : view->findChildren<QLineEdit*>()) {
        if (edit->isVisible())
            editor = edit;
    }
    if (!editor)
        return false;
    // Selecting all before inserting replaces the old name instead of adding to it.
    editor->selectAll();
    editor->insert(name);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the Return press and release at once, which commits the edit.
    QCoreApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &release);
    return true;
}

// Starts editing a row's name with F2 and types the new one.
bool renameByF2(QTreeWidget* tree, QTreeWidgetItem* row, const QString& name)
{
    // Focus and the current item must be set first, so the F2 goes to this row; if no visible
    // editor appears, typeName returns false.
    tree->setFocus();
    tree->setCurrentItem(row, 0);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(tree, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(tree, &release);
    return typeName(tree, name);
}

bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

// compareGaps parses this exact line format with a regular expression, so the two must change
// together; ", NOT DONE" and the note are appended in that order.
void report(const QString& operation, const Outcome& outcome, const QString& note = QString())
{
    std::printf("gap %s: %.1f ms longest, %.1f ms in all%s%s\n", qPrintable(operation), outcome.longestGapMs,
                outcome.totalMs, outcome.done ? "" : ", NOT DONE",
                note.isEmpty() ? "" : qPrintable(QStringLiteral(", ") + note));
    std::fflush(stdout);
}

} // namespace

// The table's rows in print order; each name must equal the one runGaps passes to run, because
// compareGaps looks results up by name.
QStringList gapOperations()
{
    return {QStringLiteral("open"), QStringLiteral("list 2000 files"), QStringLiteral("select project row"),
            QStringLiteral("F5"), QStringLiteral("rename file"), QStringLiteral("rename folder"),
            QStringLiteral("rename module")};
}

int runGaps(const QStringList& args)
{
    // Exit code 2 for bad usage, 1 for other failures; the project is changed in place.
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: gaps DIR (changes the project: use a copy)\n");
        return 2;
    }
    const QString uproject = findUProject(args.at(0));
    if (uproject.isEmpty()) {
        std::fprintf(stderr, "kestrum-bench gaps: no .uproject in %s\n", qPrintable(args.at(0)));
        return 1;
    }
    const QString project = parentDirOf(uproject);
    const QString source = project + QStringLiteral("/Source");

    // The module renamed is the middle one; the folder listed is added to the first.
    QStringList modules;
    for (const QString& buildCs : listFiles(source, QStringLiteral("*.Build.cs"), 1)) {
        if (parentDirOf(parentDirOf(buildCs)) == source)
            modules.append(fileNameOf(parentDirOf(buildCs)));
    }
    std::sort(modules.begin(), modules.end());
    // At least two modules are needed: Many goes into the first, and the middle index size/2 is
    // then at least 1, so the renamed module never holds it.
    if (modules.size() < 2) {
        std::fprintf(stderr, "kestrum-bench gaps: fewer than two modules in %s\n", qPrintable(source));
        return 1;
    }
    const QString many = source + QLatin1Char('/') + modules.first() + QStringLiteral("/Public/Many");
    if (!QDir().mkpath(many))
        return 1;
    // Many0000.h to Many1999.h; files that already exist are left as they are.
    for (int i = 0; i < 2000; ++i) {
        QFile file(many + QStringLiteral("/Many%1.h").arg(i, 4, 10, QLatin1Char('0')));
        if (!file.exists() && (!file.open(QIODevice::WriteOnly) || file.write("#pragma once\n// one of many\n") < 0))
            return 1;
    }
    const QString module = modules.at(modules.size() / 2);
    const QString moduleDir = source + QLatin1Char('/') + module;
    QString subFolder;
    // The first Public subfolder that directly holds headers; its first header is the file to
    // rename.
    for (const QString& sub : listDirectories(moduleDir + QStringLiteral("/Public"), QStringLiteral("*"), 0)) {
        if (!listFiles(sub, QStringLiteral("*.h"), 0).isEmpty()) {
            subFolder = sub;
            break;
        }
    }
    if (subFolder.isEmpty())
        return 1;
    const QString header = listFiles(subFolder, QStringLiteral("*.h"), 0).first();

    // Every question is answered yes, as a user going ahead would.
    setPromptHandler([](QWidget*, const PromptRequest& request) {
        for (QMessageBox::StandardButton yes : {QMessageBox::Yes, QMessageBox::Ok})
            if (request.buttons & yes)
                return yes;
        return request.defaultButton;
    });
    // These steps prepare the application and its style before the window is built.
    registerProgramParts();
    appInstance->prepare();
    appInstance->applyBuiltInStyleSheet();
    UIMainWindow window;
    QAction* refresh = nullptr;
    {
        App* app = appInstance;
        // A window action with the standard Refresh shortcut that calls app->refresh(); the F5
        // step triggers it directly.
        refresh = new QAction(&window);
        refresh->setShortcut(QKeySequence(QKeySequence::Refresh));
        window.addAction(refresh);
        QObject::connect(refresh, &QAction::triggered, [app] { app->refresh(); });
    }
    window.start();
    window.resize(1280, 900);
    window.show();
    // A few turns let the window finish showing before any timing starts.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();

    Heartbeat heart;
    bool allDone = true;
    // Set by an action whose name editor never opened.
    QString note;
    // The note is cleared for each operation; one unfinished operation makes the exit code 1.
    const auto run = [&](const QString& name, const std::function<void()>& action, const std::function<bool()>& done) {
        note.clear();
        const Outcome outcome = measure(heart, action, done);
        allDone = allDone && outcome.done;
        report(name, outcome, note);
    };
    // A missing row or editor only sets the note; done() then never holds, and the operation
    // reports NOT DONE after 20 s.
    const auto rename = [&note](QTreeWidget* tree, QTreeWidgetItem* row, const QString& name) {
        if (!row)
            note = QStringLiteral("no row to rename");
        else if (!renameByF2(tree, row, name))
            note = QStringLiteral("F2 opened no name editor");
    };

    // Open is done once the Many folder's row appears in the project tree.
    run(QStringLiteral("open"), [&] { UProjectFileUtility::openProject(uproject); },
        [&] { return folderRow(many) != nullptr; });

    // Selecting the Many row starts the listing; it is done when the file tree shows at least
    // 2,000 items and has finished listing.
    run(QStringLiteral("list 2000 files"),
        [&] {
            if (ItemL_SourceDirectory* row = folderRow(many))
                projectTree()->setCurrentItem(row);
        },
        [&] {
            HTreeWidget* files = UIViewR_SourceFiles::fileTree();
            return sourceFilesInstance && files && files->topLevelItemCount() >= 2000 && !sourceFilesInstance->isListing();
        });

    // Done when the first right-hand view is visible.
    run(QStringLiteral("select project row"), [&] { projectTree()->setCurrentItem(projectTree()->topLevelItem(0)); },
        [&] {
            const QWidget* view = window.rightView(0);
            return view && view->isVisible();
        });

    // F5 reopens the project, which applies it again.
    int applied = 0;
    // Counts each time the project is applied, so F5 is done only after an apply and once the Many
    // row is back.
    QObject::connect(appInstance, &App::signal_applyProject, &window, [&applied] { ++applied; });
    run(QStringLiteral("F5"), [&] { refresh->trigger(); }, [&] { return applied > 0 && folderRow(many); });

    const QString newHeader = parentDirOf(header) + QStringLiteral("/GapRenamed.h");
    // The folder row is selected so the file tree lists its files; then the header is found by
    // exact name and renamed. A missing item makes value(0) null, which rename reports in the
    // note.
    run(QStringLiteral("rename file"),
        [&] {
            ItemL_SourceDirectory* row = folderRow(subFolder);
            if (!row) {
                note = QStringLiteral("no folder row");
                return;
            }
            projectTree()->setCurrentItem(row);
            HTreeWidget* files = UIViewR_SourceFiles::fileTree();
            const QList<QTreeWidgetItem*> found = files->findItems(fileNameOf(header), Qt::MatchExactly);
            rename(files, found.value(0), fileNameOf(newHeader));
        },
        [&] { return exists(newHeader) && !exists(header) && !sourceFilesInstance->isListing(); });

    const QString newSubFolder = subFolder + QStringLiteral("Renamed");
    // Renames the subfolder to a sibling with "Renamed" added; done when the disk shows the change
    // and the tree has the new row.
    run(QStringLiteral("rename folder"),
        [&] {
            rename(projectTree(), folderRow(subFolder), fileNameOf(newSubFolder));
        },
        [&] { return exists(newSubFolder) && !exists(subFolder) && folderRow(newSubFolder); });

    const QString newModuleDir = moduleDir + QStringLiteral("Renamed");
    // The module folder is renamed the same way, from its row in the project tree.
    run(QStringLiteral("rename module"),
        [&] {
            rename(projectTree(), folderRow(moduleDir), fileNameOf(newModuleDir));
        },
        [&] { return exists(newModuleDir) && !exists(moduleDir) && folderRow(newModuleDir); });

    window.close();
    return allDone ? 0 : 1;
}

// Runs runGaps in a child process for each run, each time on a fresh copy, because the renames
// change the project. A failed copy stops the runs; a failed child only clears ok.
bool compareGaps(const QString& project, const QString& scratch, int runs)
{
    const QString copy = scratch + QStringLiteral("/gaps");
    QMap<QString, QVector<double>> gaps;
    QMap<QString, QString> notes;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        std::fprintf(stderr, "gaps: run %d of %d\n", run + 1, runs);
        QDir(copy).removeRecursively();
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), project, copy}) != 0) {
            ok = false;
            break;
        }
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("gaps"), copy});
        process.waitForFinished(-1);
        ok = ok && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        // Captures the operation name, the longest gap and the rest of the line; for ", NOT DONE,
        // F2 opened no name editor", mid(2) keeps "NOT DONE, F2 opened no name editor". Only the
        // last run's note is kept.
        static const QRegularExpression line(QStringLiteral("^gap (.+): ([0-9.]+) ms longest, [0-9.]+ ms in all(.*)$"),
                                             QRegularExpression::MultilineOption);
        auto it = line.globalMatch(QString::fromUtf8(process.readAllStandardOutput()));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            gaps[m.captured(1)].append(m.captured(2).toDouble());
            if (!m.captured(3).isEmpty())
                notes[m.captured(1)] = m.captured(3).mid(2);
        }
    }
    QDir(copy).removeRecursively();

    // An operation with no values prints as failed; otherwise a note with NOT DONE overrides the
    // median gap, which is met at 100 ms or less.
    std::printf("\n| operation in the window | longest GUI gap (ms) | target |\n|---|---:|---|\n");
    for (const QString& operation : gapOperations()) {
        const QVector<double> values = gaps.value(operation);
        const QString note = notes.value(operation);
        if (values.isEmpty()) {
            std::printf("| %s | failed | <= 100 ms |\n", qPrintable(operation));
            continue;
        }
        const double gap = median(values);
        const char* verdict = note.contains(QLatin1String("NOT DONE")) ? "not done" : gap <= 100 ? "met" : "MISSED";
        std::printf("| %s | %.0f | <= 100 ms %s%s |\n", qPrintable(operation), gap, verdict,
                    note.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + note + QLatin1Char(')')));
    }
    std::fflush(stdout);
    // Only process and copy failures count here; the gap values print but don't change the result.
    return ok;
}
