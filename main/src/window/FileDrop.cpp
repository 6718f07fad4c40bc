/*
 * Moves dropped source files into the folder of another folder row, then rewrites the include
 * lines that name any moved header. Each file is checked and renamed on its own, and the new paths
 * of those that moved are collected in order. Each moved header becomes an old-to-new include pair
 * built from the two rows' relative folders. The pairs are applied to every .cpp and .h file under
 * the module roots and the two rows' own roots, each file listed once. Name clashes, refused moves
 * and include warnings all end up in one status warning.
 */
#include "FileDrop.h"

#include "ItemL_SourceDirectory.h"
#include "PathUtility.h"
#include "Renames.h"
#include "StatusMessages.h"

#include <QFileInfo>
#include <QSet>

namespace {

// The root row above a folder row (module or plugin root), or null.
const ItemL_SourceDirectory* rootOf(const ItemL_SourceDirectory* row)
{
    // Walks up the parents. A row that is not a folder row ends the walk with null. The first row
    // with a negative depth also ends it, and it counts as the root only when its depth is -1.
    for (const QTreeWidgetItem* current = row; current; current = current->parent()) {
        const auto* folder = dynamic_cast<const ItemL_SourceDirectory*>(current);
        if (!folder)
            return nullptr;
        if (folder->depth < 0)
            return folder->depth == -1 ? folder : nullptr;
    }
    return nullptr;
}

} // namespace

QStringList moveFilesToFolder(const QStringList& files, const ItemL_SourceDirectory* from,
                              const ItemL_SourceDirectory* to, const QList<ItemL_SourceDirectory*>& moduleRoots)
{
    if (!from || !to || files.isEmpty())
        return {};
    // Both relative folders are read once, before any move, and are joined directly to each file
    // name to form the include pairs.
    const QString oldDir = from->relativeDir(QString());
    const QString newDir = to->relativeDir(QString());

    QStringList moved;
    QStringList taken;
    QStringList failed;
    QList<IncludeMove> includeMoves;
    QStringList problems;
    for (const QString& file : files) {
        const QString name = fileNameOf(file);
        const QString target = QStringLiteral("%1/%2").arg(to->path, name);
        // Comparing absolute paths catches a drop onto the file's own folder. Such a file is
        // neither moved nor reported.
        if (QFileInfo(file).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
            continue; // dropped on its own folder
        const QFileInfo targetInfo(target);
        // isSymLink also counts a dangling link, for which exists() is false, as a taken name.
        if (targetInfo.exists() || targetInfo.isSymLink()) {
            taken.append(name);
            continue;
        }
        // A path that is not a file, or a rename the file system refuses, leaves the file where it
        // was and adds its name to the failures.
        if (!isFile(file) || !renamePath(file, target)) {
            failed.append(name);
            continue;
        }
        moved.append(target);
        // Only an exact complete suffix "h" makes an include pair. For example, Foo.inl.h has
        // complete suffix "inl.h" and is left out, and so is Foo.H.
        if (completeSuffixOf(target) == QLatin1String("h"))
            includeMoves.append({oldDir + name, newDir + name});
    }

    if (!includeMoves.isEmpty()) {
        // Listed after the moves, so the moved headers are rewritten where they are now.
        QStringList roots;
        for (const ItemL_SourceDirectory* root : moduleRoots)
            roots.append(root->path);
        // rootOf may give null for either row. A root already among the module roots is not added
        // again.
        for (const ItemL_SourceDirectory* own : {rootOf(from), rootOf(to)}) {
            if (own && !roots.contains(own->path))
                roots.append(own->path);
        }
        QStringList candidates;
        QSet<QString> seen;
        for (const QString& root : roots) {
            // Roots can overlap, so each file is keyed by its absolute path and listed only once,
            // and is not rewritten twice.
            for (const QString& file : listFiles(root, QStringLiteral("*.cpp;*.h"), 1)) {
                const QString key = QFileInfo(file).absoluteFilePath();
                if (!seen.contains(key)) {
                    seen.insert(key);
                    candidates.append(file);
                }
            }
        }
        QString warning;
        // Any warning from the rewrite joins the clash and failure notes instead of being shown on
        // its own.
        rewriteIncludes(candidates, includeMoves, &warning);
        if (!warning.isEmpty())
            problems.append(warning);
    }

    if (!taken.isEmpty())
        problems.append(QStringLiteral("移動先に同じ名前があるため移動しませんでした: %1").arg(taken.join(QStringLiteral(", "))));
    if (!failed.isEmpty())
        problems.append(QStringLiteral("移動できませんでした: %1").arg(failed.join(QStringLiteral(", "))));
    // All problems go out as one status line joined by " / ". The returned list still holds every
    // file that did move.
    if (!problems.isEmpty())
        statusWarning(problems.join(QStringLiteral(" / ")));
    return moved;
}
