/*
 * Times this program's operations against shell commands that do the same raw work, then checks
 * memory and detection results. compareCommand picks a module and a folder in the project,
 * generates a listing project in a scratch folder, then in each run starts this same executable
 * with a subcommand (open, list, rename-module, rename-folder, detect) and times the matching
 * reference (find, wc -l, grep with sed and mv, nkf --guess). Each operation's samples gather in a
 * Row, and printTable sets the medians against the row's allowed ratio. Renames work on a fresh
 * copy made before every timed step, so each side starts from the same files. The startup and gap
 * comparisons follow, and the scratch folder is removed at the end.
 */
#include "BenchCompare.h"

#include "BenchOps.h"
#include "BenchGaps.h"
#include "BenchProject.h"
#include "BenchStartup.h"
#include "core/PathUtility.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Flushes after each line, so the table shows at once even when stdout is a pipe and children
// write to the shared stderr at the same time.
void say(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Returns 1 so that callers can hand the result straight back as compareCommand's exit code.
int fail(const QString& text)
{
    std::fprintf(stderr, "kestrum-bench compare: %s\n", qPrintable(text));
    return 1;
}

// One of our operations in a child process of this program.
bool runOurs(const QStringList& args, double* ms, double* peakMb, double* gapMs = nullptr)
{
    // The child is this very executable, started with a subcommand; its stderr goes straight to
    // ours, while its stdout is kept so the timing line can be parsed from it.
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), args);
    // Waits with no time limit; a crash or a nonzero exit code counts as a failed run, and then
    // ms, peakMb and gapMs are left unchanged.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // gapMs keeps the largest gap over every call that passes it, so one pointer collects the
    // worst gap of all the renames in all runs.
    if (gapMs)
        *gapMs = qMax(*gapMs, parseLongestGap(out));
    return parseOperationLine(out, ms, peakMb);
}

// A reference command, timed from start to end; its output goes to outFile or is dropped.
bool runReference(const QString& program, const QStringList& args, double* ms, const QString& outFile = QString())
{
    // Timing starts just before the process is launched, so the reference pays its start-up cost,
    // as our child process does.
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // An empty outFile sends stdout to the null device, so output that isn't needed costs no pipe
    // reads.
    process.setStandardOutputFile(outFile.isEmpty() ? QProcess::nullDevice() : outFile);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    const bool finished = process.waitForFinished(-1);
    *ms = double(clock.nsecsElapsed()) / 1e6;
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Runs the script with /bin/sh -c, so pipes and && chains work, timed like any other reference.
bool runShell(const QString& script, double* ms)
{
    return runReference(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, ms);
}

// Wraps the text in single quotes and turns each embedded quote into '\'' (close, escaped quote,
// reopen): it's becomes 'it'\''s'.
QString shellQuote(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// True only when the file opened and every byte was written; an existing file is truncated first.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// NUL-separated, for xargs -0 -a.
bool writeFileList(const QString& path, const QStringList& files)
{
    // Each name is converted to the local 8-bit file-name encoding and followed by a NUL, the last
    // one included, which is the form xargs -0 expects.
    QByteArray bytes;
    for (const QString& file : files)
        bytes += QFile::encodeName(file) + '\0';
    return writeBytes(path, bytes);
}

// A fresh copy whose data is on the disk already, so that neither side of a rename pays for
// writing back the copy.
bool copyProject(const QString& from, const QString& to)
{
    // The old copy is removed first, because cp -a into an existing folder would put the project
    // inside it instead of replacing it; sync then flushes the copied data before any timing
    // starts.
    QDir(to).removeRecursively();
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) == 0
        && QProcess::execute(QStringLiteral("sync"), QStringList()) == 0;
}

// sed's basic regular expressions: escapes what would otherwise be special.
QString sedEscape(const QString& text)
{
    // Puts a backslash before every character of the set; for example, Sub/A.h becomes Sub\/A\.h,
    // so / can't end the s command early and . matches only a dot.
    QString out;
    for (const QChar c : text) {
        if (QStringLiteral("\\.*[]^$|/&").contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Text with bytes beyond 7-bit ASCII, or escape sequences, or UTF-16's zero bytes.
bool hasNonAsciiText(const QByteArray& bytes)
{
    // The first byte that is 0x80 or above, NUL or ESC decides; empty input, or pure 7-bit text
    // without those control bytes, gives false.
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 || b == 0x00 || b == 0x1B)
            return true;
    }
    return false;
}

// nkf --guess names in our display names: "Shift_JIS (LF)" -> "Shift JIS".
QString nkfNameToOurs(QString name)
{
    // Drops the part from " (" on, then maps the name: "Shift_JIS (LF)" becomes "Shift_JIS", then
    // "Shift JIS". A name not in the table is returned unchanged, so it shows up as a
    // disagreement.
    const int paren = name.indexOf(QStringLiteral(" ("));
    if (paren >= 0)
        name.truncate(paren);
    name = name.trimmed();
    static const QHash<QString, QString> names{
        {QStringLiteral("ASCII"), QStringLiteral("ASCII")},
        {QStringLiteral("UTF-8"), QStringLiteral("UTF-8")},
        {QStringLiteral("Shift_JIS"), QStringLiteral("Shift JIS")},
        {QStringLiteral("CP932"), QStringLiteral("Shift JIS")},
        {QStringLiteral("Windows-31J"), QStringLiteral("Shift JIS")},
        {QStringLiteral("EUC-JP"), QStringLiteral("EUC-JP")},
        {QStringLiteral("CP51932"), QStringLiteral("EUC-JP")},
        {QStringLiteral("eucJP-ms"), QStringLiteral("EUC-JP")},
        {QStringLiteral("ISO-2022-JP"), QStringLiteral("ISO-2022-JP")},
        {QStringLiteral("UTF-16 LE"), QStringLiteral("UTF-16LE")},
        {QStringLiteral("UTF-16LE"), QStringLiteral("UTF-16LE")},
        {QStringLiteral("UTF-16"), QStringLiteral("UTF-16BE")},
        {QStringLiteral("UTF-16 BE"), QStringLiteral("UTF-16BE")},
        {QStringLiteral("UTF-16BE"), QStringLiteral("UTF-16BE")},
    };
    return names.value(name, name);
}

// One table line: ours and theirs hold one time per successful run, peakMb is filled only for
// open, and a failure in any run makes the whole row print as failed.
struct Row
{
    QString operation;
    QString reference;
    double limit = 0; // the ratio the target allows; 0 for "faster than"
    QVector<double> ours;
    QVector<double> theirs;
    QVector<double> peakMb;
    bool failed = false;
};

// One decimal below 100 ms, none from 100 on: 42.34 gives "42.3" and 250.4 gives "250".
QString fmtMs(double ms)
{
    return QString::number(ms, 'f', ms < 100 ? 1 : 0);
}

// Prints a Markdown table after a blank line; a failed row shows only its names, with no times.
void printTable(const QList<Row>& rows)
{
    say(QString());
    say(QStringLiteral("| operation | ours (ms) | reference | reference (ms) | ratio | target |"));
    say(QStringLiteral("|---|---:|---|---:|---:|---|"));
    for (const Row& row : rows) {
        if (row.failed) {
            say(QStringLiteral("| %1 | failed | %2 | | | |").arg(row.operation, row.reference));
            continue;
        }
        // Medians over the runs keep one slow run from setting the figure.
        const double ours = median(row.ours);
        const double theirs = median(row.theirs);
        // A reference median of 0 gives ratio 0 instead of dividing by zero.
        const double ratio = theirs > 0 ? ours / theirs : 0;
        // With a limit, the target is met at or below it: ours 120 ms against find's 100 ms gives
        // 1.20, met for a 1.2 limit. Without a limit, ours must be strictly faster.
        const bool met = row.limit > 0 ? ratio <= row.limit : ratio < 1.0;
        const QString target = row.limit > 0 ? QStringLiteral("<= %1x").arg(row.limit) : QStringLiteral("< 1x");
        say(QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 %7 |")
                .arg(row.operation, fmtMs(ours), row.reference, fmtMs(theirs))
                .arg(ratio, 0, 'f', 2)
                .arg(target, met ? QStringLiteral("met") : QStringLiteral("MISSED")));
    }
}

} // namespace

int compareCommand(const QStringList& args)
{
    // args[0] is the project folder; options follow it.
    if (args.isEmpty())
        return fail(QStringLiteral("usage: compare DIR [--runs N]"));
    int runs = 5;
    // Only "--runs N" is accepted; a value that isn't a number gives 0 from toInt and is raised to
    // 1, and a trailing "--runs" with no value is an unknown argument.
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
            runs = qMax(1, args.at(++i).toInt());
        else
            return fail(QStringLiteral("unknown argument %1").arg(args.at(i)));
    }
    // The project folder is the one holding the .uproject file, which need not be args[0] itself.
    const QString uproject = findUProject(args.at(0));
    if (uproject.isEmpty())
        return fail(QStringLiteral("no .uproject in %1; make one with: kestrum-bench generate %1").arg(args.at(0)));
    const QString project = parentDirOf(uproject);
    const QString source = project + QStringLiteral("/Source");
    const QString plugins = project + QStringLiteral("/Plugins");

    // The scratch folder lies beside the project, on the same file system.
    const QString scratch = project + QStringLiteral(".bench-work");
    QDir(scratch).removeRecursively();
    if (!QDir().mkpath(scratch))
        return fail(QStringLiteral("cannot make %1").arg(scratch));

    // The module and the folder to rename: the middle module and the first folder with headers
    // under its Public folder.
    QStringList modules;
    // A module is a folder directly under Source holding a *.Build.cs file; the parent-of-parent
    // check drops Build.cs files found deeper down.
    for (const QString& buildCs : listFiles(source, QStringLiteral("*.Build.cs"), 1)) {
        if (parentDirOf(parentDirOf(buildCs)) == source)
            modules.append(fileNameOf(parentDirOf(buildCs)));
    }
    // Sorting makes the pick repeatable; with 5 modules the one at index 2 is renamed.
    std::sort(modules.begin(), modules.end());
    if (modules.isEmpty())
        return fail(QStringLiteral("no module directly in %1").arg(source));
    const QString module = modules.at(modules.size() / 2);
    const QString newModule = module + QStringLiteral("Renamed");
    QString folder;
    // The first subfolder of the module's Public folder in which listFiles finds a header becomes
    // the folder to rename.
    for (const QString& sub : listDirectories(source + QLatin1Char('/') + module + QStringLiteral("/Public"), QStringLiteral("*"), 0)) {
        if (!listFiles(sub, QStringLiteral("*.h"), 1).isEmpty()) {
            folder = sub;
            break;
        }
    }
    if (folder.isEmpty())
        return fail(QStringLiteral("no folder with headers in %1/%2/Public").arg(source, module));
    // For Source/Mod/Public/Sub this gives Mod/Public/Sub, which is used both in the row label and
    // in the shell moves.
    const QString folderRel = folder.mid(source.size() + 1); // <module>/Public/<name>
    const QString newFolderName = fileNameOf(folder) + QStringLiteral("Renamed");

    // The folder to list: a generated module with 2,000 headers in one folder.
    BenchProjectShape listShape;
    listShape.modules = 1;
    listShape.foldersPerModule = 2;
    listShape.filesPerFolder = 2000;
    listShape.plugins = 0;
    const QString listProject = scratch + QStringLiteral("/list");
    if (generateBenchProject(listProject, listShape).isEmpty())
        return fail(QStringLiteral("cannot generate %1").arg(listProject));
    const QString listFolder = listProject + QStringLiteral("/Source/") + benchModuleName(0) + QStringLiteral("/Public/Sub0");
    // The names are collected once, and all of them are passed as arguments to wc -l.
    const QStringList listed = listFiles(listFolder, QStringLiteral("*.*"), 0);

    // The same file list feeds nkf through xargs and fixes the order in which nkf's output lines
    // are matched to paths.
    const QStringList sources = benchSourceFiles(project);
    const QString sourceList = scratch + QStringLiteral("/sources.list");
    writeFileList(sourceList, sources);

    say(QStringLiteral("Project %1: %2 source files, %3 modules; %4 runs of each, medians.")
            .arg(uproject).arg(sources.size()).arg(modules.size()).arg(runs));

    // Allowed ratios: open may take 1.2 times find, list at most half of wc, the renames at most
    // the plain grep and sed time, at most half when the reference also syncs, and detection a
    // quarter of nkf.
    Row open{QStringLiteral("open + project tree"), QStringLiteral("find"), 1.2, {}, {}, {}, false};
    Row list{QStringLiteral("list %1 files").arg(listed.size()), QStringLiteral("wc -l"), 0.5, {}, {}, {}, false};
    Row renameModuleRow{QStringLiteral("rename-module %1").arg(module), QStringLiteral("grep -r, sed -i"), 1.0, {}, {}, {}, false};
    Row renameModuleDurableRow{QStringLiteral("rename-module %1").arg(module), QStringLiteral("grep -r, sed -i, sync -f"), 0.5, {}, {}, {}, false};
    Row renameFolderRow{QStringLiteral("rename-folder %1").arg(folderRel), QStringLiteral("grep -r, sed -i"), 1.0, {}, {}, {}, false};
    Row renameFolderDurableRow{QStringLiteral("rename-folder %1").arg(folderRel), QStringLiteral("grep -r, sed -i, sync -f"), 0.5, {}, {}, {}, false};
    double longestGap = 0;
    // The files the renames read.
    QString grepIncludes;
    // One --include option per suffix, so grep reads the same kinds of files as the renames.
    for (const char* suffix : {"h", "hpp", "hh", "hxx", "inl", "inc", "cpp", "cc", "cxx", "c", "cs"})
        grepIncludes += QStringLiteral(" --include='*.%1'").arg(QLatin1String(suffix));
    Row detect{QStringLiteral("detect %1 files").arg(sources.size()), QStringLiteral("nkf --guess"), 0.25, {}, {}, {}, false};

    // find gets only the top folders that exist, then an expression that prints every directory,
    // Build.cs file and .uplugin file: the entries the project tree shows.
    QStringList findArgs;
    for (const QString& top : {source, plugins}) {
        if (isDirectory(top))
            findArgs.append(top);
    }
    findArgs << QStringLiteral("(") << QStringLiteral("-type") << QStringLiteral("d") << QStringLiteral("-o")
             << QStringLiteral("-name") << QStringLiteral("*.Build.cs") << QStringLiteral("-o") << QStringLiteral("-name")
             << QStringLiteral("*.uplugin") << QStringLiteral(")") << QStringLiteral("-print");

    const QString oursDetect = scratch + QStringLiteral("/ours-detect.txt");
    const QString nkfDetect = scratch + QStringLiteral("/nkf-detect.txt");
    const QString copy = scratch + QStringLiteral("/copy");

    // Every run measures each operation and its reference in the same order, so each pair meets
    // the same disk cache.
    for (int run = 0; run < runs; ++run) {
        std::fprintf(stderr, "run %d of %d\n", run + 1, runs);
        double ms = 0, mb = 0;

        // open also reports peak memory, which is checked against 200 MB after the loop.
        if (runOurs({QStringLiteral("open"), project}, &ms, &mb)) {
            open.ours.append(ms);
            open.peakMb.append(mb);
        } else {
            open.failed = true;
        }
        if (runReference(QStringLiteral("find"), findArgs, &ms))
            open.theirs.append(ms);
        else
            open.failed = true;

        if (runOurs({QStringLiteral("list"), listFolder}, &ms, &mb))
            list.ours.append(ms);
        else
            list.failed = true;
        // wc -l reads every listed file, the raw work behind listing that folder.
        if (runReference(QStringLiteral("wc"), QStringList{QStringLiteral("-l")} + listed, &ms))
            list.theirs.append(ms);
        else
            list.failed = true;

        // The renames read every source below Source and Plugins, as the reference does: grep
        // over the same files, sed -i on those that name what changes, then the moves; the
        // durable form also waits for the disk (sync -f), as the renames do.
        const auto reference = [&](const QString& edit, const QString& moves, bool durable, Row& row) {
            if (!copyProject(project, copy)) {
                row.failed = true;
                return;
            }
            QString script = QStringLiteral("cd %1 && grep -r -l -Z %2 %3 Source Plugins | xargs -0 -r sed -i %4 && %5")
                                 .arg(shellQuote(copy), grepIncludes, edit.section(QLatin1Char('|'), 0, 0),
                                      edit.section(QLatin1Char('|'), 1), moves);
            // The durable form adds sync -f on Source, which flushes that file system before the
            // time stops.
            if (durable)
                script += QStringLiteral(" && sync -f Source");
            if (runShell(script, &ms))
                row.theirs.append(ms);
            else
                row.failed = true;
        };

        // Our rename runs once per run, and its time goes into both the plain and the durable row;
        // only the reference differs between them.
        if (copyProject(project, copy)
            && runOurs({QStringLiteral("rename-module"), copy, module, newModule}, &ms, &mb, &longestGap)) {
            renameModuleRow.ours.append(ms);
            renameModuleDurableRow.ours.append(ms);
        } else {
            renameModuleRow.failed = renameModuleDurableRow.failed = true;
        }
        {
            // For module Foo the macros are FOO_API and FOORENAMED_API, since the new name is
            // FooRenamed.
            const QString oldMacro = module.toUpper() + QStringLiteral("_API");
            const QString newMacro = newModule.toUpper() + QStringLiteral("_API");
            // grep -w finds files naming the module or its macro as a whole word; sed replaces the
            // module name only between word boundaries (\< and \>) and the macro wherever it
            // appears.
            const QString edit = QStringLiteral("-w -e %1 -e %2|-e 's/\\<%1\\>/%3/g' -e 's/%2/%4/g'")
                                     .arg(module, oldMacro, newModule, newMacro);
            // The module folder moves first; after that, only files named after the module that
            // exist in the original are renamed inside the new folder.
            QString moves = QStringLiteral("mv Source/%1 Source/%2").arg(module, newModule);
            for (const QString& ending : {QStringLiteral(".cpp"), QStringLiteral(".h"), QStringLiteral(".Build.cs")}) {
                if (isFile(source + QLatin1Char('/') + module + QLatin1Char('/') + module + ending))
                    moves += QStringLiteral(" && mv Source/%2/%1%3 Source/%2/%2%3").arg(module, newModule, ending);
            }
            reference(edit, moves, false, renameModuleRow);
            reference(edit, moves, true, renameModuleDurableRow);
        }

        if (copyProject(project, copy)
            && runOurs({QStringLiteral("rename-folder"), copy + QStringLiteral("/Source/") + folderRel, newFolderName},
                       &ms, &mb, &longestGap)) {
            renameFolderRow.ours.append(ms);
            renameFolderDurableRow.ours.append(ms);
        } else {
            renameFolderRow.failed = renameFolderDurableRow.failed = true;
        }
        {
            // Folder paths end in '/', so only includes that go through the folder match: folder
            // Sub with header A.h gives the pattern "Sub/A.h" with its quotes.
            const QString oldDir = fileNameOf(folder) + QLatin1Char('/');
            const QString newDir = newFolderName + QLatin1Char('/');
            QByteArray patterns, sedScript;
            const QDir base(folder);
            for (const QString& header : listFiles(folder, QStringLiteral("*.h"), 1)) {
                // The header's path below the renamed folder, so headers in nested folders keep
                // their deeper part.
                const QString below = base.relativeFilePath(header);
                patterns += (QLatin1Char('"') + oldDir + below + QLatin1Char('"')).toUtf8() + '\n';
                // On lines containing #include, "Sub/A.h" becomes "SubRenamed/A.h"; both sides are
                // escaped for sed.
                sedScript += QStringLiteral("/#include/s/\"%1\"/\"%2\"/g\n")
                                 .arg(sedEscape(oldDir + below), sedEscape(newDir + below))
                                 .toUtf8();
            }
            writeBytes(scratch + QStringLiteral("/folder.patterns"), patterns);
            writeBytes(scratch + QStringLiteral("/folder.sed"), sedScript);
            // grep reads fixed strings from the pattern file (-F -f) and sed runs the script file;
            // the quoted paths survive spaces in the scratch path.
            const QString edit = QStringLiteral("-F -f %1|-f %2")
                                     .arg(shellQuote(scratch + QStringLiteral("/folder.patterns")),
                                          shellQuote(scratch + QStringLiteral("/folder.sed")));
            // The folder is moved to a sibling with the new name, in the same parent as before.
            const QString moves = QStringLiteral("mv %1 %2").arg(shellQuote(QStringLiteral("Source/") + folderRel),
                                                                shellQuote(QStringLiteral("Source/") + parentDirOf(folderRel)
                                                                           + QLatin1Char('/') + newFolderName));
            reference(edit, moves, false, renameFolderRow);
            reference(edit, moves, true, renameFolderDurableRow);
        }

        // Our detection writes its results to a file, which is compared with nkf's output after
        // the loop.
        if (runOurs({QStringLiteral("detect"), project, QStringLiteral("--out"), oursDetect}, &ms, &mb))
            detect.ours.append(ms);
        else
            detect.failed = true;
        // xargs starts nkf --guess on the files from the NUL-separated list; the guesses are saved
        // for the comparison.
        if (runReference(QStringLiteral("xargs"), {QStringLiteral("-0"), QStringLiteral("-a"), sourceList, QStringLiteral("nkf"), QStringLiteral("--guess")},
                         &ms, nkfDetect))
            detect.theirs.append(ms);
        else
            detect.failed = true;
    }
    // Only the copy is removed here; the scratch folder still holds the detection files needed
    // below.
    QDir(copy).removeRecursively();

    printTable({open, list, renameModuleRow, renameModuleDurableRow, renameFolderRow, renameFolderDurableRow, detect});
    say(QString());
    // The gap comes from the rename children's output: the worst over all runs, with a limit of
    // 100 ms.
    say(QStringLiteral("Longest stretch without a turn of the event loop during the renames: %1 ms (target at most 100 ms: %2).")
            .arg(longestGap, 0, 'f', 1)
            .arg(longestGap <= 100 ? QStringLiteral("met") : QStringLiteral("MISSED")));
    // Both run after the table, and their results count toward the exit code.
    const bool startupOk = compareStartup(uproject, runs);
    const bool gapsOk = compareGaps(project, scratch, runs);

    say(QString());
    // The highest peak of all runs; the target counts as met only if open never failed.
    const double peak = open.peakMb.isEmpty() ? 0 : *std::max_element(open.peakMb.cbegin(), open.peakMb.cend());
    say(QStringLiteral("Peak memory of open: %1 MB (target below 200 MB: %2).")
            .arg(peak, 0, 'f', 1)
            .arg(!open.failed && peak < 200 ? QStringLiteral("met") : QStringLiteral("MISSED")));

    // Agreement with nkf on every file that holds more than 7-bit ASCII text.
    QHash<QString, QString> ours;
    QFile oursFile(oursDetect);
    if (oursFile.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : oursFile.readAll().split('\n')) {
            const int tab = line.indexOf('\t');
            if (tab > 0)
                ours.insert(QString::fromUtf8(line.mid(tab + 1)), QString::fromUtf8(line.left(tab)));
        }
    }
    QStringList nkfLines;
    QFile nkfFile(nkfDetect);
    if (nkfFile.open(QIODevice::ReadOnly))
        nkfLines = QString::fromUtf8(nkfFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int checked = 0;
    QStringList disagreements;
    // nkf line i is matched to source file i, which only holds when the counts are equal;
    // otherwise nothing is checked, checked stays 0 and the result is MISSED.
    if (nkfLines.size() != sources.size()) {
        disagreements.append(QStringLiteral("nkf gave %1 lines for %2 files").arg(nkfLines.size()).arg(sources.size()));
    } else {
        for (int i = 0; i < sources.size(); ++i) {
            const QString& path = sources.at(i);
            QFile file(path);
            // Files that can't be read, or that are plain 7-bit text, are skipped.
            if (!file.open(QIODevice::ReadOnly) || !hasNonAsciiText(file.readAll()))
                continue;
            ++checked;
            QString guess = nkfLines.at(i);
            // nkf prefixes each line with "path: " when given several files; that prefix is
            // removed before the name is mapped.
            if (guess.startsWith(path + QStringLiteral(": ")))
                guess = guess.mid(path.size() + 2);
            const QString theirs = nkfNameToOurs(guess);
            // A path our output lacks compares as "(missing)", which never equals an nkf name, so
            // it counts as a disagreement.
            const QString mine = ours.value(path, QStringLiteral("(missing)"));
            if (mine != theirs)
                disagreements.append(QStringLiteral("%1: ours %2, nkf %3").arg(path, mine, theirs));
        }
    }
    // Met only when at least one file was checked and none disagreed.
    say(QStringLiteral("Detection agrees with nkf --guess on %1 of %2 files with non-ASCII text (%3).")
            .arg(checked - disagreements.size()).arg(checked)
            .arg(disagreements.isEmpty() && checked > 0 ? QStringLiteral("met") : QStringLiteral("MISSED")));
    // At most 20 disagreements are printed.
    for (int i = 0; i < disagreements.size() && i < 20; ++i)
        say(QStringLiteral("  ") + disagreements.at(i));

    QDir(scratch).removeRecursively();
    // Any failed row, startup check or gap check makes the exit code 1.
    const bool anyFailed = open.failed || list.failed || renameModuleRow.failed || renameModuleDurableRow.failed
        || renameFolderRow.failed || renameFolderDurableRow.failed || detect.failed || !startupOk || !gapsOk;
    return anyFailed ? 1 : 0;
}
