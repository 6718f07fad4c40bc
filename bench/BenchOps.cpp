/*
 * Runs one timed bench operation and prints a result line for it. runOperation makes paths
 * absolute, moves into a scratch working folder, picks the offscreen platform, builds the App and
 * dispatches by name. Each operation builds the widgets it needs (TreeHost for the tree alone,
 * shownWholeWindow for everything), opens the project through UProjectFileUtility and prints
 * through printResult, whose line parseOperationLine and parseLongestGap read back. Responsiveness
 * is measured with timers that fire only when the event loop turns: longestGap around asynchronous
 * work, GapMeter around a blocking call. statusMessages collects what the status sink receives.
 */
#include "BenchOps.h"
#include "BenchDetect.h"
#include "BenchGaps.h"
#include "BenchIncludes.h"
#include "BenchMetaData.h"

#include "core/App.h"
#include "BenchRules.h"
#include "window/HTreeWidget.h"
#include "window/ItemL_SourceDirectory.h"
#include "core/PathUtility.h"
#include "core/renames/Renames.h"
#include "window/FolderRowFileOps.h"
#include "core/StatusMessages.h"
#include "core/TextEncoding.h"
#include "window/UIViewL.h"
#include "editors/UIViewR_SourceFiles.h"
#include "core/UProjectFileUtility.h"
#include "ProgramParts.h"
#include "window/HFlatPushButton.h"
#include "window/ItemL_Base.h"
#include "window/UIMainWindow.h"

#include <cstdio>
#include <functional>
#include <QDir>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>

#include <memory>
#include <QMouseEvent>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QEventLoop>
#include <sys/resource.h>

namespace {

// Prints the message on stderr with the bench prefix and returns exit code 1.
int fail(const QString& text)
{
    std::fprintf(stderr, "kestrum-bench: %s\n", qPrintable(text));
    return 1;
}

// ru_maxrss is a high-water mark, so the figure never falls during a run and includes everything
// done before the measured step.
double peakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}


// The whole window with every registered part, started and shown at a desktop size.
std::unique_ptr<UIMainWindow> shownWholeWindow()
{
    registerProgramParts();
    appInstance->prepare();
    auto window = std::make_unique<UIMainWindow>();
    window->start();
    // The window is sized and shown so that layout and painting happen as at a desktop size, even
    // with the offscreen platform.
    window->resize(1280, 900);
    window->show();
    return window;
}

// The project file an operation's first argument names, once its arguments are as the usage
// says; otherwise empty, with the reason printed.
QString projectArgument(const QStringList& args, bool asUsage, const QString& usage)
{
    // Both failures print their reason and yield an empty path, which every caller turns into exit
    // code 1.
    if (!asUsage) {
        fail(QStringLiteral("usage: ") + usage);
        return QString();
    }
    const QString uproject = findUProject(args.at(0));
    if (uproject.isEmpty())
        fail(QStringLiteral("no .uproject in %1").arg(args.at(0)));
    return uproject;
}


// Counts a row and every row below it: a root with two children, one of which has one child, gives
// 4.
int countRows(const QTreeWidgetItem* row)
{
    int count = 1;
    for (int i = 0; i < row->childCount(); ++i)
        count += countRows(row->child(i));
    return count;
}

// Depth first, the row before its children. path must already be cleaned, since only the row's own
// path is cleaned here.
ItemL_SourceDirectory* findFolderRow(QTreeWidgetItem* row, const QString& path)
{
    if (auto* folder = dynamic_cast<ItemL_SourceDirectory*>(row); folder && QDir::cleanPath(folder->path) == path)
        return folder;
    for (int i = 0; i < row->childCount(); ++i) {
        if (ItemL_SourceDirectory* found = findFolderRow(row->child(i), path))
            return found;
    }
    return nullptr;
}

// The project tree as the main window holds it, shown offscreen.
struct TreeHost
{
    UIViewL view;
    HTreeWidget* tree = nullptr;

    // Only the left view is built. tree is its first HTreeWidget child, and rowOf and rowCount
    // treat a missing tree as empty.
    TreeHost()
    {
        view.resize(425, 900);
        view.show();
        tree = view.findChild<HTreeWidget*>();
    }

    // Searches the top-level rows in order and returns the first folder row whose cleaned path
    // matches.
    ItemL_SourceDirectory* rowOf(const QString& path) const
    {
        const QString clean = QDir::cleanPath(path);
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
            if (ItemL_SourceDirectory* found = findFolderRow(tree->topLevelItem(i), clean))
                return found;
        }
        return nullptr;
    }

    int rowCount() const
    {
        int count = 0;
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
            count += countRows(tree->topLevelItem(i));
        return count;
    }
};

// Everything the status line would have shown, printed after the timing.
QStringList statusMessages;

// Messages go to stderr, while the result lines go to stdout.
void reportStatusMessages()
{
    for (const QString& text : statusMessages)
        std::fprintf(stderr, "  status: %s\n", qPrintable(text));
}

int opOpen(const QStringList& args)
{
    const QString uproject = projectArgument(args, args.size() == 1, QStringLiteral("open DIR"));
    if (uproject.isEmpty())
        return 1;
    // The host is built and its events handled before the clock starts, so only the open and the
    // first paint are timed.
    TreeHost host;
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    UProjectFileUtility::openProject(uproject);
    QCoreApplication::processEvents(); // the first paint of the new rows
    const double ms = double(clock.nsecsElapsed()) / 1e6;

    printResult(QStringLiteral("open"), ms, QStringLiteral("%1 tree rows").arg(host.rowCount()));
    // Success needs more than one row in the tree.
    return host.rowCount() > 1 ? 0 : 1;
}

// The longest time the GUI thread went without turning its event loop from the start of action
// until done() holds: a heartbeat timer notes every turn.
double longestGap(const std::function<void()>& action, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QEventLoop loop;
    QTimer heartbeat;
    // The heartbeat asks for a turn every millisecond, so a gap far above 1 ms is time the thread
    // spent without turning the loop.
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - last);
        last = now;
        // done() is tested only on heartbeats, so the end is seen at most one turn late, and the
        // function returns only once done() holds.
        if (done())
            loop.quit();
    });
    // The action starts from inside the loop. last is reset first so setup is not counted, and an
    // action that blocks shows up as the gap before the first heartbeat.
    QTimer::singleShot(0, [&] {
        last = clock.nsecsElapsed();
        heartbeat.start();
        action();
    });
    loop.exec();
    return double(longest) / 1e6;
}

// F5 in the whole window with every registered part, the project row selected as after an
// open: the longest GUI gap of each reopen, and the worst of them.
int opReopen(const QStringList& args)
{
    const QString uproject = projectArgument(args, args.size() == 1, QStringLiteral("reopen DIR"));
    if (uproject.isEmpty())
        return 1;
    const std::unique_ptr<UIMainWindow> shown = shownWholeWindow();
    UProjectFileUtility::openProject(uproject);
    QCoreApplication::processEvents();

    QStringList gaps;
    double worst = 0;
    auto* tree = treeViewInstance->findChild<HTreeWidget*>();
    // Three reopens: the result is the worst gap, and each gap is listed with one decimal.
    for (int run = 0; run < 3; ++run) {
        // Done once the tree shows rows made anew, then painted.
        const QTreeWidgetItem* before = tree->topLevelItem(0);
        int ticksAfter = 0;
        // The refresh counts as done once the first top row is a different object, plus three more
        // heartbeats for the paint. ++ticksAfter runs only after the row has changed, because &&
        // stops at the first false test.
        const double gap = longestGap(
            [] { appInstance->refresh(); },
            [&] { return tree->topLevelItem(0) != before && ++ticksAfter > 2; });
        worst = qMax(worst, gap);
        gaps.append(QString::number(gap, 'f', 1));
    }
    printResult(QStringLiteral("reopen"), worst,
                QStringLiteral("longest GUI gap of F5 (%1 ms), %2 top rows").arg(gaps.join(QStringLiteral(", "))).arg(tree->topLevelItemCount()));
    // The gaps are reported, not checked, so an opened project always gives 0.
    return 0;
}

// Opens the project above a folder in the tree host and returns the folder's row; null, with the
// reason printed, when there is none.
ItemL_SourceDirectory* openAtFolder(TreeHost& host, const QString& path, QString* folder)
{
    *folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The folder is made absolute and clean first, so it matches the rows' cleaned paths; the
    // project is searched for in the folder and each folder above it.
    const QString uproject = findUProjectAbove(*folder);
    if (uproject.isEmpty()) {
        fail(QStringLiteral("no project above %1").arg(*folder));
        return nullptr;
    }
    UProjectFileUtility::openProject(uproject);
    ItemL_SourceDirectory* row = host.rowOf(*folder);
    if (!row)
        fail(QStringLiteral("%1 is not a folder row of the project tree").arg(*folder));
    return row;
}

int opList(const QStringList& args)
{
    if (args.size() != 1)
        return fail(QStringLiteral("usage: list FOLDER"));
    TreeHost host;
    QString folder;
    ItemL_SourceDirectory* row = openAtFolder(host, args.at(0), &folder);
    if (!row)
        return 1;
    UIViewR_SourceFiles files;
    files.resize(800, 900);
    files.show();
    HTreeWidget* list = UIViewR_SourceFiles::fileTree();
    // The count is taken from disk before the clock starts; the loop below waits until the view
    // has at least this many rows.
    const int expected = listFiles(folder, QStringLiteral("*.*"), 0).size();
    QCoreApplication::processEvents();

    // The rows come at once and their columns fill in from the readers; the listing is done
    // when every file has its row and the readers are through.
    QElapsedTimer clock;
    clock.start();
    files.activate(row);
    // WaitForMoreEvents sleeps until an event arrives instead of spinning, and the wait ends only
    // when the count is reached and isListing is false.
    while (list->topLevelItemCount() < expected || files.isListing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // One more turn lets the last rows paint before the clock stops.
    QCoreApplication::processEvents();
    const double ms = double(clock.nsecsElapsed()) / 1e6;

    printResult(QStringLiteral("list"), ms, QStringLiteral("%1 file rows").arg(list->topLevelItemCount()));
    return 0;
}

// The longest time the GUI thread's event loop went without turning while it lived: a timer
// that should fire every few milliseconds notes the longest wait between two of its firings,
// which bounds how long the window could not repaint.
class GapMeter
{
public:
    GapMeter()
    {
        // With a 2 ms interval, a gap far above 2 ms is time the loop did not turn.
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Each firing records the time since the previous one and restarts the measure.
            m_longest = qMax(m_longest, double(m_since.nsecsElapsed()) / 1e6);
            m_since.restart();
        });
        m_since.start();
        m_timer.start();
    }
    // The gap up to now, the last stretch included.
    double longest() const { return qMax(m_longest, double(m_since.nsecsElapsed()) / 1e6); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

int opRenameModule(const QStringList& args)
{
    const QString uproject = projectArgument(args, args.size() == 3, QStringLiteral("rename-module DIR OLD NEW"));
    if (uproject.isEmpty())
        return 1;
    TreeHost host;
    UProjectFileUtility::openProject(uproject);
    // Cleared after the open, so only the rename's own messages are reported.
    statusMessages.clear();

    QElapsedTimer clock;
    clock.start();
    // The meter starts with the rename. If the rename never turns the event loop, longest() gives
    // about the whole rename time, through its last stretch.
    const GapMeter gaps;
    // OLD is taken under the project's source directory, e.g. "Game" becomes <source>/Game; NEW is
    // passed as a bare name.
    const RenameOutcome outcome = renameModuleFolder(UProjectFileUtility::sourceDirectory() + QLatin1Char('/') + args.at(1), args.at(2));
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const double gap = gaps.longest();

    // A refused rename fails with its reason; a rename that was done may still carry a reason,
    // which is added to the result line.
    if (!outcome.done)
        return fail(QStringLiteral("rename-module refused: %1").arg(outcome.reason));
    printResult(QStringLiteral("rename-module"), ms, QStringLiteral("longest gap %1 ms").arg(gap, 0, 'f', 1)
                + (outcome.reason.isEmpty() ? QString() : QStringLiteral(", ") + outcome.reason));
    // What the rename left naming the old module, for checking the list on real projects.
    for (const QString& place : outcome.leftovers)
        std::printf("  leftover: %s\n", qPrintable(place));
    reportStatusMessages();
    return 0;
}

int opRenameFolder(const QStringList& args)
{
    if (args.size() != 2)
        return fail(QStringLiteral("usage: rename-folder PATH NEW"));
    TreeHost host;
    QString folder;
    ItemL_SourceDirectory* row = openAtFolder(host, args.at(0), &folder);
    if (!row)
        return 1;
    // Only sub-folder rows are accepted; any other kind of row fails before anything is renamed.
    if (row->kind != EFolderKind::SubFolder)
        return fail(QStringLiteral("%1 is not a sub-folder row of the project tree").arg(folder));
    statusMessages.clear();

    QElapsedTimer clock;
    clock.start();
    QString reason;
    const GapMeter gaps;
    const bool renamed = renameSourceFolder(row, args.at(1), UIViewL::moduleItems(), &reason);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const double gap = gaps.longest();

    if (!renamed)
        return fail(QStringLiteral("rename-folder refused: %1").arg(reason));
    printResult(QStringLiteral("rename-folder"), ms, QStringLiteral("longest gap %1 ms").arg(gap, 0, 'f', 1)
                + (reason.isEmpty() ? QString() : QStringLiteral(", ") + reason));
    reportStatusMessages();
    return 0;
}

// detect DIR [--out FILE]: FILE receives "<display name>\t<path>" per file.
int opDetect(const QStringList& args)
{
    const bool asUsage = args.size() == 1 || (args.size() == 3 && args.at(1) == QLatin1String("--out"));
    const QString uproject = projectArgument(args, asUsage, QStringLiteral("detect DIR [--out FILE]"));
    if (uproject.isEmpty())
        return 1;
    // The walk is timed too, as the reference's list is made by a walk of its own.
    QElapsedTimer clock;
    clock.start();
    const QVector<DetectedFile> detected = detectSourceEncodings(parentDirOf(uproject));
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QStringList files;
    QVector<int> codes;
    for (const DetectedFile& file : detected) {
        files.append(file.path);
        codes.append(file.encoding);
    }

    // A QMap counts files per encoding name, so the summary lists names in sorted order, e.g. "12
    // A, 3 B" for twelve files of an encoding named A and three of B.
    QMap<QString, int> counts;
    for (int code : codes)
        ++counts[encodingName(code)];
    QStringList summary;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        summary.append(QStringLiteral("%1 %2").arg(it.value()).arg(it.key()));
    printResult(QStringLiteral("detect"), ms, QStringLiteral("%1 files (%2)").arg(files.size()).arg(summary.join(QStringLiteral(", "))));

    // The file is written only with --out, one line per file in the order of detection. A file
    // that cannot be opened fails after the result line has been printed.
    if (args.size() == 3) {
        QFile out(args.at(2));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(QStringLiteral("cannot write %1").arg(args.at(2)));
        for (int i = 0; i < files.size(); ++i)
            out.write((encodingName(codes[i]) + QLatin1Char('\t') + files.at(i) + QLatin1Char('\n')).toUtf8());
    }
    return 0;
}

// Every file below root with the hash of its bytes and every folder, to prove that nothing changed.
QMap<QString, QByteArray> fileState(const QString& root)
{
    QMap<QString, QByteArray> state;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Real folders are marked rather than hashed, so an added or removed empty folder still
        // shows; a link to a folder is handled as a file.
        if (info.isDir() && !info.isSymLink()) {
            state.insert(path, QByteArrayLiteral("<dir>"));
            continue;
        }
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        // A file that cannot be opened gets the hash of no bytes, so its entry then rests on its
        // time alone.
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        // The value joins the SHA-1 of the bytes with the modification time in ms, so a rewrite
        // with the same bytes still counts as a change.
        state.insert(path, hash.result() + QByteArray::number(info.lastModified().toMSecsSinceEpoch()));
    }
    return state;
}

// The type of the one visible right-hand view; -1 when none or more than one is visible.
int shownViewType(const UIMainWindow& window)
{
    // Walks every type from ProjectProperty to ModuleRules. If a second view is also visible the
    // result is -1, so a check for one view fails while another stays open.
    int shown = -1;
    for (int type = EViewRType::ProjectProperty; type <= EViewRType::ModuleRules; ++type) {
        const QWidget* view = window.rightView(type);
        if (view && view->isVisible()) {
            if (shown >= 0)
                return -1;
            shown = type;
        }
    }
    return shown;
}

void pressAndRelease(QWidget* widget, const QPoint& at)
{
    // The press holds LeftButton and the release holds no button, as in a real click; both are
    // sent synchronously at widget coordinates.
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// The whole window with every registered part, offscreen: every row of the project tree is
// selected in turn and every column button pressed, as a user clicking through would.
int opViews(const QStringList& args)
{
    const QString uproject = projectArgument(args, args.size() == 1, QStringLiteral("views DIR"));
    if (uproject.isEmpty())
        return 1;
    const QString projectDir = parentDirOf(uproject);
    // The state is taken before the window exists, so anything the window writes, its close
    // included, counts as a change.
    const QMap<QString, QByteArray> before = fileState(projectDir);

    const std::unique_ptr<UIMainWindow> shown = shownWholeWindow();
    UIMainWindow& window = *shown;
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    UProjectFileUtility::openProject(uproject);
    QCoreApplication::processEvents();
    auto* tree = treeViewInstance->findChild<HTreeWidget*>();
    QList<QTreeWidgetItem*> rows;
    // Rows are gathered depth first, a row before its children. The children go to the front in
    // reverse, so a row A with children B and C gives A, then B and the rows under B, then C.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QList<QTreeWidgetItem*> pending{tree->topLevelItem(i)};
        while (!pending.isEmpty()) {
            QTreeWidgetItem* row = pending.takeFirst();
            rows.append(row);
            for (int c = row->childCount() - 1; c >= 0; --c)
                pending.prepend(row->child(c));
        }
    }

    int views = 0;
    int buttons = 0;
    QMap<QString, int> missing; // what was asked for and showed nothing, by view type
    tree->clearSelection();
    for (QTreeWidgetItem* row : qAsConst(rows)) {
        // Each row is scrolled into view and made current, then its events run, so the view it
        // asks for can show before the check.
        tree->scrollToItem(row);
        tree->setCurrentItem(row);
        QCoreApplication::processEvents();
        // A row that is not an ItemL_Base wants -1, which passes only when no single right-hand
        // view is visible.
        const int wanted = dynamic_cast<ItemL_Base*>(row) ? dynamic_cast<ItemL_Base*>(row)->viewType : -1;
        if (shownViewType(window) == wanted)
            ++views;
        else
            ++missing[QStringLiteral("row view %1").arg(wanted)];

        const QRect button = tree->rowButtonRect(row);
        // A row without a column button is counted only for its row view.
        if (button.isEmpty())
            continue;
        ++buttons;
        const auto* folder = dynamic_cast<ItemL_SourceDirectory*>(row);
        // A folder row with a plugin descriptor expects the plugin properties view; every other
        // button row expects the module rules view.
        const int buttonView = folder && folder->pluginDescriptor ? int(EViewRType::PluginProperty)
                                                                  : int(EViewRType::ModuleRules);
        // The click goes to the tree's viewport at the button's centre, in viewport coordinates.
        pressAndRelease(tree->viewport(), button.center());
        QCoreApplication::processEvents();
        if (shownViewType(window) == buttonView)
            ++views;
        else
            ++missing[QStringLiteral("button view %1").arg(buttonView)];
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;

    QStringList details{QStringLiteral("%1 rows").arg(rows.size()), QStringLiteral("%1 buttons").arg(buttons),
                        QStringLiteral("%1 views shown").arg(views)};
    for (auto it = missing.cbegin(); it != missing.cend(); ++it)
        details.append(QStringLiteral("no view: %1 x%2").arg(it.key()).arg(it.value()));
    printResult(QStringLiteral("views"), ms, details.join(QStringLiteral(", ")));
    reportStatusMessages();

    // The window is closed before the second state is taken, so writes made on close are caught
    // too.
    window.close();
    const QMap<QString, QByteArray> after = fileState(projectDir);
    if (after != before) {
        QStringList changed;
        // Paths that changed or are new are listed first, then paths that disappeared.
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (before.value(it.key()) != it.value())
                changed.append(it.key());
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (!after.contains(it.key()))
                changed.append(it.key());
        }
        return fail(QStringLiteral("files changed: %1").arg(changed.join(QStringLiteral(", "))));
    }
    std::printf("views: no file changed\n");
    // With no file changed, the run still fails with 1 when any view did not show.
    return missing.isEmpty() ? 0 : 1;
}

} // namespace

void printResult(const QString& operation, double ms, const QString& details)
{
    // The line reads like "open: 12.3 ms, peak memory 45.6 MB, 800 tree rows"; parseOperationLine
    // reads both numbers back, and stdout is flushed so the line is out before anything that
    // follows.
    QString line = QStringLiteral("%1: %2 ms, peak memory %3 MB").arg(operation).arg(ms, 0, 'f', 1).arg(peakMemoryMb(), 0, 'f', 1);
    if (!details.isEmpty())
        line += QStringLiteral(", ") + details;
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

bool isOperation(const QString& name)
{
    // These are the names runOperation dispatches; it runs detect for any name it does not match,
    // so this list is what marks a name as known.
    static const QStringList names{QStringLiteral("open"), QStringLiteral("reopen"), QStringLiteral("list"), QStringLiteral("rename-module"),
                                   QStringLiteral("rename-folder"), QStringLiteral("detect"),
                                   QStringLiteral("specifiers"), QStringLiteral("views"), QStringLiteral("rules"),
                                   QStringLiteral("gaps"), QStringLiteral("includes")};
    return names.contains(name);
}

QString findUProject(const QString& dirOrFile)
{
    const QFileInfo info(dirOrFile);
    // A .uproject file is returned absolute and clean. A folder gives the first *.uproject in it
    // by name. Anything else, or a folder without one, gives an empty string.
    if (info.isFile() && info.suffix() == QLatin1String("uproject"))
        return QDir::cleanPath(info.absoluteFilePath());
    if (!info.isDir())
        return QString();
    const QStringList found = QDir(info.absoluteFilePath()).entryList({QStringLiteral("*.uproject")}, QDir::Files, QDir::Name);
    return found.isEmpty() ? QString() : QDir::cleanPath(info.absoluteFilePath() + QLatin1Char('/') + found.first());
}

QString findUProjectAbove(const QString& path)
{
    // Starts at the path itself and goes up one folder at a time until a project is found or cdUp
    // fails at the root.
    QDir dir(QFileInfo(path).absoluteFilePath());
    do {
        const QString uproject = findUProject(dir.path());
        if (!uproject.isEmpty())
            return uproject;
    } while (dir.cdUp());
    return QString();
}

QStringList benchSourceFiles(const QString& projectDir)
{
    // Files under Source come before those under Plugins.
    return listFiles(projectDir + QStringLiteral("/Source"), QStringLiteral("*.cpp;*.h"), 1)
        + listFiles(projectDir + QStringLiteral("/Plugins"), QStringLiteral("*.cpp;*.h"), 1);
}

double parseLongestGap(const QString& output)
{
    // Reads the first "longest gap N ms" in an output, e.g. 4.2 from "longest gap 4.2 ms"; -1 when
    // there is none.
    static const QRegularExpression gap(QStringLiteral("longest gap ([0-9.]+) ms"));
    const QRegularExpressionMatch m = gap.match(output);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

bool parseOperationLine(const QString& output, double* ms, double* peakMb)
{
    // Matches the format printResult writes: "list: 85.0 ms, peak memory 120.5 MB" gives ms 85.0
    // and peakMb 120.5, and neither output is touched when nothing matches.
    static const QRegularExpression line(QStringLiteral("([0-9.]+) ms, peak memory ([0-9.]+) MB"));
    const QRegularExpressionMatch m = line.match(output);
    if (!m.hasMatch())
        return false;
    *ms = m.captured(1).toDouble();
    *peakMb = m.captured(2).toDouble();
    return true;
}

int runOperation(int& argc, char** argv, const QString& name, const QStringList& rawArgs)
{
    // Paths are taken before the working directory moves into a scratch folder, where the
    // program keeps its settings document for this run.
    QStringList args = rawArgs;
    if (!args.isEmpty())
        args[0] = QFileInfo(args.at(0)).absoluteFilePath();
    if (name == QLatin1String("detect") && args.size() == 3)
        args[2] = QFileInfo(args.at(2)).absoluteFilePath();
    if (name == QLatin1String("specifiers")) {
        for (QString& arg : args)
            arg = QFileInfo(arg).absoluteFilePath();
    }
    if (name == QLatin1String("includes")) {
        for (QString& arg : args) {
            if (QFileInfo::exists(arg))
                arg = QFileInfo(arg).absoluteFilePath();
        }
    }

    // The offscreen platform is used unless the environment already names one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The scratch folder is removed when this function returns, along with whatever the run wrote
    // there.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path()))
        return fail(QStringLiteral("no scratch folder"));

    // The offscreen platform's notes would drown the result line; the program's own messages
    // come through the status sink.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    // The App is made after the handler is installed, so its own startup notes are filtered too.
    App app(argc, argv);
    // Set once the App exists; every status text of the run is kept for reportStatusMessages.
    setStatusSink([](EStatusLevel, const QString& text, int) { statusMessages.append(text); });
    if (name == QLatin1String("open"))
        return opOpen(args);
    if (name == QLatin1String("reopen"))
        return opReopen(args);
    if (name == QLatin1String("list"))
        return opList(args);
    if (name == QLatin1String("rename-module"))
        return opRenameModule(args);
    if (name == QLatin1String("rename-folder"))
        return opRenameFolder(args);
    if (name == QLatin1String("specifiers"))
        return runSpecifiers(args);
    if (name == QLatin1String("views"))
        return opViews(args);
    if (name == QLatin1String("rules"))
        return opRules(args);
    if (name == QLatin1String("gaps"))
        return runGaps(args);
    if (name == QLatin1String("includes"))
        return runIncludes(args);
    // Any name not matched above runs detect.
    return opDetect(args);
}

// values is a by-value copy, so sorting leaves the caller's list alone: [3, 1, 2] gives 2, [4, 1,
// 3, 2] gives (2 + 3) / 2 = 2.5, and an empty list gives 0.
double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
