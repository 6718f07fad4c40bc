/*
 * Checks every dropped file against the target folder, reports all refusals in one warning, and
 * only then hands the moves to moveFilesWithIncludes with the include rewrites for moved headers.
 * The first pass fills moves, taken, missing and includeMoves without touching the disk; the files
 * to rewrite are listed next, before anything moves; the result lists the new paths.
 */
#include "core/FileDrop.h"

#include "core/AppSettings.h"
#include "core/PathUtility.h"
#include "core/Renames.h"
#include "core/StatusMessages.h"

#include <QFileInfo>
#include <QSet>

QStringList moveFilesToFolder(const QStringList& files, const QString& targetFolder, const QString& oldIncludeDir,
                              const QString& newIncludeDir, const QStringList& searchRoots)
{
    // An empty target or no files does nothing and returns no paths.
    if (targetFolder.isEmpty() || files.isEmpty())
        return {};

    // All or nothing: every file must be free to move before any moves.
    QList<QPair<QString, QString>> moves;
    QStringList taken;
    QStringList missing;
    QList<IncludeMove> includeMoves;
    for (const QString& file : files) {
        const QString name = fileNameOf(file);
        const QString target = QStringLiteral("%1/%2").arg(targetFolder, name);
        // Absolute paths compare, so "Dir/./A.h" and "Dir/A.h" count as the same; such a file is
        // left out and is no problem.
        if (QFileInfo(file).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
            continue; // dropped on its own folder
        const QFileInfo targetInfo(target);
        // isSymLink also catches a link whose target is gone, which exists() reports as absent, so
        // no move lands on a link.
        if (targetInfo.exists() || targetInfo.isSymLink()) {
            taken.append(name);
            continue;
        }
        if (!isFile(file)) {
            missing.append(name);
            continue;
        }
        moves.append({file, target});
        // Only a complete suffix of exactly "h" adds an include move, so "Foo.generated.h" moves
        // without one; the name is appended to each directory as is, e.g. "Game/Old/" + "Foo.h".
        if (completeSuffixOf(target) == QLatin1String("h"))
            includeMoves.append({oldIncludeDir + name, newIncludeDir + name});
    }
    QStringList problems;
    if (!taken.isEmpty())
        problems.append(QStringLiteral("移動先に同じ名前があります: %1").arg(taken.join(QStringLiteral(", "))));
    if (!missing.isEmpty())
        problems.append(QStringLiteral("ファイルがありません: %1").arg(missing.join(QStringLiteral(", "))));
    // Every file was checked before this, so one warning names all taken and missing files, and
    // none moves.
    if (!problems.isEmpty()) {
        statusWarning(QStringLiteral("ファイルを移動しませんでした: %1").arg(problems.join(QStringLiteral(" / "))));
        return {};
    }
    // Empty here only when each file was already in the target folder: nothing to do and no
    // warning.
    if (moves.isEmpty())
        return {};

    // Listed before the moves; the moved headers are rewritten where they go, so headers dropped
    // together keep including each other.
    QStringList candidates;
    if (!includeMoves.isEmpty()) {
        QSet<QString> seen;
        for (const QString& root : searchRoots) {
            // Roots may overlap; the absolute path kept in seen stops a file found under two roots
            // from being listed twice.
            for (const QString& file : listFiles(root, QStringLiteral("*.cpp;*.h"), 1)) {
                const QString key = QFileInfo(file).absoluteFilePath();
                if (!seen.contains(key)) {
                    seen.insert(key);
                    candidates.append(file);
                }
            }
        }
    }
    QString why;
    // False means nothing moved, and why holds the reason.
    if (!moveFilesWithIncludes(moves, includeMoves, candidates, appSettings.outputEncoding,
                               QStringLiteral("ファイルの移動"), &why)) {
        statusWarning(QStringLiteral("ファイルを移動しませんでした: %1").arg(why));
        return {};
    }
    // A success can still carry a note in why, shown as a warning.
    if (!why.isEmpty())
        statusWarning(why);
    QStringList moved;
    // The targets of the moves, in the order the files were given, without those skipped.
    for (const auto& move : qAsConst(moves))
        moved.append(move.second);
    return moved;
}
