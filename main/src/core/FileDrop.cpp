#include "core/FileDrop.h"

#include "core/PathUtility.h"
#include "core/Renames.h"
#include "core/StatusMessages.h"

#include <QFileInfo>
#include <QSet>

QStringList moveFilesToFolder(const QStringList& files, const QString& targetFolder, const QString& oldIncludeDir,
                              const QString& newIncludeDir, const QStringList& searchRoots)
{
    if (targetFolder.isEmpty() || files.isEmpty())
        return {};
    const QString& oldDir = oldIncludeDir;
    const QString& newDir = newIncludeDir;

    QStringList moved;
    QStringList taken;
    QStringList failed;
    QList<IncludeMove> includeMoves;
    QStringList problems;
    for (const QString& file : files) {
        const QString name = fileNameOf(file);
        const QString target = QStringLiteral("%1/%2").arg(targetFolder, name);
        if (QFileInfo(file).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
            continue; // dropped on its own folder
        const QFileInfo targetInfo(target);
        if (targetInfo.exists() || targetInfo.isSymLink()) {
            taken.append(name);
            continue;
        }
        if (!isFile(file) || !renamePath(file, target)) {
            failed.append(name);
            continue;
        }
        moved.append(target);
        if (completeSuffixOf(target) == QLatin1String("h"))
            includeMoves.append({oldDir + name, newDir + name});
    }

    if (!includeMoves.isEmpty()) {
        // Listed after the moves, so the moved headers are rewritten where they are now.
        QStringList candidates;
        QSet<QString> seen;
        for (const QString& root : searchRoots) {
            for (const QString& file : listFiles(root, QStringLiteral("*.cpp;*.h"), 1)) {
                const QString key = QFileInfo(file).absoluteFilePath();
                if (!seen.contains(key)) {
                    seen.insert(key);
                    candidates.append(file);
                }
            }
        }
        QString warning;
        rewriteIncludes(candidates, includeMoves, &warning);
        if (!warning.isEmpty())
            problems.append(warning);
    }

    if (!taken.isEmpty())
        problems.append(QStringLiteral("移動先に同じ名前があるため移動しませんでした: %1").arg(taken.join(QStringLiteral(", "))));
    if (!failed.isEmpty())
        problems.append(QStringLiteral("移動できませんでした: %1").arg(failed.join(QStringLiteral(", "))));
    if (!problems.isEmpty())
        statusWarning(problems.join(QStringLiteral(" / ")));
    return moved;
}
