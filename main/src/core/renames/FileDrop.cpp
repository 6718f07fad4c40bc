/*
 * Moves dropped files into a folder: each file is first checked against the target, and any taken
 * name or missing file refuses the whole drop with one combined reason. Only a fully clear list of
 * moves goes to moveFilesFixingIncludes, and the new paths are reported only when that succeeds.
 */
#include "core/renames/FileDrop.h"

#include "core/PathUtility.h"

#include <QFileInfo>

RenameOutcome moveFilesToFolder(const QStringList& files, const QString& targetFolder, const QStringList& searchRoots,
                                QStringList* moved)
{
    // Cleared first, so a refused or empty drop leaves moved empty.
    moved->clear();
    RenameOutcome outcome;
    if (targetFolder.isEmpty() || files.isEmpty())
        return outcome;

    // All or nothing: every file must be free to move before any moves.
    QList<QPair<QString, QString>> moves;
    QStringList taken;
    QStringList missing;
    for (const QString& file : files) {
        const QString name = fileNameOf(file);
        const QString target = QStringLiteral("%1/%2").arg(targetFolder, name);
        // Skipping here keeps a file from counting its own path as taken.
        if (QFileInfo(file).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
            continue; // dropped on its own folder
        const QFileInfo targetInfo(target);
        // isSymLink catches a dangling link, which exists() reports as absent.
        if (targetInfo.exists() || targetInfo.isSymLink()) {
            taken.append(name);
            continue;
        }
        if (!isFile(file)) {
            missing.append(name);
            continue;
        }
        moves.append({file, target});
    }
    QStringList problems;
    if (!taken.isEmpty())
        problems.append(QStringLiteral("移動先に同じ名前があります: %1").arg(taken.join(QStringLiteral(", "))));
    if (!missing.isEmpty())
        problems.append(QStringLiteral("ファイルがありません: %1").arg(missing.join(QStringLiteral(", "))));
    if (!problems.isEmpty()) {
        outcome.reason = problems.join(QStringLiteral(" / "));
        return outcome;
    }
    // Every file was dropped on its own folder, so the outcome stays the default.
    if (moves.isEmpty())
        return outcome;

    outcome = moveFilesFixingIncludes(moves, QStringLiteral("ファイルの移動"), searchRoots);
    if (outcome.done) {
        for (const auto& move : qAsConst(moves))
            moved->append(move.second);
    }
    return outcome;
}
