/*
 * Checks that the program's renames keep every #include finding the file it found. runIncludes
 * scans the project and collects each include with what IncludeFixer resolves for it under each
 * reading. With an operation, it runs the matching rename and builds a PathMoves that maps old
 * paths to new ones. It then rescans and resolves every include again at the same file and line.
 * includesOf and includeAt collect the includes for both scans and linesOf decodes the files, so
 * both passes read includes the same way.
 */
#include "BenchIncludes.h"

#include "BenchOps.h"

#include "core/PathUtility.h"
#include "core/SourceText.h"
#include "core/UProjectFileUtility.h"
#include "core/renames/FileDrop.h"
#include "core/renames/FileRename.h"
#include "core/renames/Renames.h"
#include "core/renames/RenamesScan.h"

#include <cstdio>
#include <QDir>
#include <QElapsedTimer>

namespace {

// Prints the message on stderr with the includes prefix and returns exit code 1, so callers can
// return it directly.
int fail(const QString& text)
{
    std::fprintf(stderr, "kestrum-bench includes: %s\n", qPrintable(text));
    return 1;
}

const char includesUsage[] = "includes DIR [module OLD NEW | folder PATH NEW | file PATH NEW | drop FILE FOLDER]";

// One include of the project and what it finds under each reading.
struct Include
{
    // The including file's path as the first scan gives it; after a rename it is mapped through
    // the moves before it is looked up again.
    QString file;
    int line = 0; // from 0
    // The path between the quotes or brackets, backslashes kept; it is used only in the report.
    QString written;
    // One pair per reading from IncludeFixer::resolveEach: the reading's number and the file it
    // finds, or an empty string where it finds none.
    QVector<QPair<int, QString>> found;
};

// The include on a line of a decoded source (the path on the next line after "#include \").
bool includeAt(const QStringList& lines, int n, QString* path, bool* angle)
{
    int start, length;
    // A complete include on line n wins. Only a line that continues is joined with the next one,
    // and the last line has no next, so it yields nothing.
    if (parseIncludeLine(lines.at(n), &start, &length, angle)) {
        *path = lines.at(n).mid(start, length);
        return true;
    }
    if (!includeContinues(lines.at(n)) || n + 1 >= lines.size())
        return false;
    // The next line is parsed as if it stood after "#include ", so one parser reads both forms;
    // the path is cut from this joined text.
    const QString next = QStringLiteral("#include ") + lines.at(n + 1).trimmed();
    if (!parseIncludeLine(next, &start, &length, angle))
        return false;
    *path = next.mid(start, length);
    return true;
}

QStringList linesOf(const ParallelReader::File& file)
{
    SourceText text;
    decodeSourceText(file.bytes, detectSourceEncoding(file.bytes), &text); // a lossy reading finds ASCII includes too
    return text.lines;
}

// Every file but a .cs file counts as source, whatever its ending.
bool isSource(const QString& name)
{
    return !name.endsWith(QLatin1String(".cs"), Qt::CaseInsensitive);
}

// Every include of the project's sources (a path starting "..": as written, from its file).
QVector<Include> includesOf(const ProjectScan& scan, const IncludeFixer& fixer)
{
    QVector<Include> all;
    for (const ParallelReader::File& file : scan.files) {
        // Empty files are skipped before any decoding is done.
        if (!isSource(file.name) || file.bytes.isEmpty())
            continue;
        const QStringList lines = linesOf(file);
        for (int n = 0; n < lines.size(); ++n) {
            QString written;
            bool angle = false;
            // The cheap text test drops most lines before the parser runs; a continued include has
            // "include" on its first line, which is the line tested.
            if (!lines.at(n).contains(QLatin1String("include")) || !includeAt(lines, n, &written, &angle))
                continue;
            // Backslashes become slashes for the lookup only; written keeps its original form for
            // the messages.
            const QString path = QString(written).replace(QLatin1Char('\\'), QLatin1Char('/'));
            // n is the zero-based line index, used again after the rename to find the same line.
            all.append({file.path, n, written, fixer.resolveEach(file.path, path, angle)});
        }
    }
    return all;
}

} // namespace

int runIncludes(const QStringList& args)
{
    const QString operation = args.value(1);
    // Accepted forms are DIR alone, or DIR with one of the four operations and exactly two
    // arguments; anything else prints the usage.
    const bool asUsage = args.size() == 1 || (args.size() == 4 && QStringList{"module", "folder", "file", "drop"}.contains(operation));
    if (!asUsage)
        return fail(QStringLiteral("usage: ") + QLatin1String(includesUsage));
    const QString uproject = findUProject(args.at(0));
    if (uproject.isEmpty())
        return fail(QStringLiteral("no .uproject in %1").arg(args.at(0)));
    const QString projectDir = parentDirOf(uproject);
    // The project is opened before the scan, because the module operation reads its source
    // directory through UProjectFileUtility.
    UProjectFileUtility::openProject(uproject);

    QElapsedTimer clock;
    clock.start();
    const ProjectScan scan = scanProject(projectDir, {}, {});
    const PathMoves none;
    // A fixer with no moves resolves the includes as the project stands; the timing covers both
    // the scan and the collection.
    const QVector<Include> before = includesOf(scan, IncludeFixer(scan, none, {}));
    int finding = 0;
    for (const Include& include : before) {
        // An include counts once, however many readings find a file.
        const bool some = std::any_of(include.found.cbegin(), include.found.cend(), [](const QPair<int, QString>& f) { return !f.second.isEmpty(); });
        finding += some ? 1 : 0;
    }
    printResult(QStringLiteral("includes"), double(clock.nsecsElapsed()) / 1e6,
                QStringLiteral("%1 includes, %2 find a file of the project").arg(before.size()).arg(finding));
    if (args.size() == 1)
        return 0;

    // The program's own rename, and its moves.
    const QString a = args.at(2), b = args.at(3);
    PathMoves moves;
    RenameOutcome outcome;
    // The moves tell where each path of the first scan lives after the rename, so old findings can
    // be compared with new ones.
    if (operation == QLatin1String("module")) {
        const QString from = UProjectFileUtility::sourceDirectory() + QLatin1Char('/') + a;
        const QString to = UProjectFileUtility::sourceDirectory() + QLatin1Char('/') + b;
        moves.add(from, to);
        // Files named after the module move with it, and their moves start from the folder's new
        // place. For example, with OLD=Game and NEW=Play, <source>/Game goes to <source>/Play, and
        // if <source>/Game/Game.h existed, <source>/Play/Game.h goes to <source>/Play/Play.h.
        for (const char* ending : {".cpp", ".h", ".Build.cs"}) {
            // The test looks at the old place, because the rename has not run yet.
            if (isFile(from + QLatin1Char('/') + a + QLatin1String(ending)))
                moves.add(to + QLatin1Char('/') + a + QLatin1String(ending), to + QLatin1Char('/') + b + QLatin1String(ending));
        }
        outcome = renameModuleFolder(from, b);
    } else if (operation == QLatin1String("folder")) {
        // The folder or file keeps its parent and takes the name NEW.
        moves.add(QDir::cleanPath(a), parentDirOf(QDir::cleanPath(a)) + QLatin1Char('/') + b);
        outcome = renameFolderWithIncludes(a, b, {});
    } else if (operation == QLatin1String("file")) {
        moves.add(QDir::cleanPath(a), parentDirOf(QDir::cleanPath(a)) + QLatin1Char('/') + b);
        outcome = renameSourceFileWithIncludes(a, parentDirOf(a) + QLatin1Char('/') + b, {});
    } else {
        // drop moves FILE into FOLDER under its own name.
        moves.add(QDir::cleanPath(a), QDir::cleanPath(b) + QLatin1Char('/') + fileNameOf(a));
        QStringList moved;
        outcome = moveFilesToFolder({a}, b, {}, &moved);
    }
    std::printf("rename: %s%s%s\n", outcome.done ? "done" : "refused", outcome.reason.isEmpty() ? "" : ": ",
                qPrintable(outcome.reason));
    for (const QString& leftover : qAsConst(outcome.leftovers))
        std::printf("  leftover: %s\n", qPrintable(leftover));
    // A refused rename ends the run with success; only a rename that was done and broke an include
    // fails.
    if (!outcome.done)
        return 0;

    // Every include in its file as it is now, looked up again.
    const ProjectScan later = scanProject(projectDir, {}, {});
    const IncludeFixer fixer(later, none, {});
    QStringList lost;
    QHash<QString, QStringList> linesAfter;
    for (const Include& include : before) {
        // Lines are read once per file and cached under the file's new path. A file missing from
        // the new scan gets no lines, so each of its includes is reported as gone.
        const QString file = moves.forward(include.file);
        if (!linesAfter.contains(file)) {
            const auto it = later.fileIndex.constFind(file);
            linesAfter.insert(file, it == later.fileIndex.constEnd() ? QStringList() : linesOf(later.files.at(*it)));
        }
        const QStringList& lines = linesAfter[file];
        QString written;
        bool angle = false;
        // The include is expected at the same index it had before, so a rename that adds or
        // removes lines above it reports it as gone.
        if (include.line >= lines.size() || !includeAt(lines, include.line, &written, &angle)) {
            lost.append(QStringLiteral("%1:%2: #include \"%3\": the line is gone").arg(file).arg(include.line + 1).arg(include.written));
            continue;
        }
        const QString path = QString(written).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QVector<QPair<int, QString>> found = fixer.resolveEach(file, path, angle);
        // expected is what the same reading found before, moved along. If reading 0 found a.h and
        // reading 1 found nothing, reading 1 now passes when it finds nothing or the moved a.h,
        // and fails on any other file.
        for (const auto& now : found) {
            QString expected;
            for (const auto& was : include.found) {
                if (was.first == now.first)
                    expected = was.second.isEmpty() ? QString() : moves.forward(was.second);
            }
            // Where it found nothing, it may find what it finds under another reading.
            const bool ok = now.second == expected
                || (expected.isEmpty() && (now.second.isEmpty() || std::any_of(include.found.cbegin(), include.found.cend(), [&](const QPair<int, QString>& was) {
                                               return !was.second.isEmpty() && moves.forward(was.second) == now.second;
                                           })));
            if (!ok) {
                // Each lost include reports its new and old spelling, the expected and the found
                // file, and the fixer's note for that reading.
                lost.append(QStringLiteral("%1:%2: #include \"%3\" (was \"%4\"): %5 -> %6%7")
                                .arg(file)
                                .arg(include.line + 1)
                                .arg(written, include.written, expected.isEmpty() ? QStringLiteral("nothing") : expected,
                                     now.second.isEmpty() ? QStringLiteral("nothing") : now.second, fixer.readingNote(file, now.first)));
            }
        }
    }
    std::printf("after: %d includes looked up again, %d lost\n", before.size(), lost.size());
    for (const QString& line : qAsConst(lost))
        std::printf("  lost: %s\n", qPrintable(line));
    // Exit code 1 when any include was lost.
    return lost.isEmpty() ? 0 : 1;
}
