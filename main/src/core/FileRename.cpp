#include "core/FileRename.h"

#include "core/PathUtility.h"
#include "core/Renames.h"

#include <QFileInfo>

FileRenameCheck checkFileRename(const QString& oldPath, const QString& typedName, bool keepExtension)
{
    FileRenameCheck check;
    QString name = typedName;
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return check;

    const QString oldSuffix = completeSuffixOf(oldPath);
    if (keepExtension && completeSuffixOf(name).isEmpty() && !oldSuffix.isEmpty())
        name = QStringLiteral("%1.%2").arg(name, oldSuffix);

    check.newName = name;
    check.newPath = parentDirOf(oldPath) + QLatin1Char('/') + name;
    if (name == fileNameOf(oldPath)) {
        check.result = EFileRenameCheck::Unchanged;
        return check;
    }
    const QFileInfo target(check.newPath);
    if (target.exists() || target.isSymLink()) {
        // A change of case only, on a file system that ignores case, names the file itself.
        const bool sameFile = target.exists()
            && target.canonicalFilePath() == QFileInfo(oldPath).canonicalFilePath();
        if (!sameFile) {
            check.result = EFileRenameCheck::Exists;
            return check;
        }
    }
    check.result = EFileRenameCheck::Ok;
    return check;
}

bool renameSourceFile(const QString& oldPath, const QString& newPath, const QStringList& moduleFolders)
{
    const bool isHeader = completeSuffixOf(oldPath) == QLatin1String("h");
    const QString oldName = fileNameOf(oldPath);
    if (!renamePath(oldPath, newPath))
        return false;
    if (isHeader) {
        // Listed after the rename, so the header itself is rewritten under its new name (it
        // usually includes its own generated header).
        QStringList files;
        bool inModule = false;
        for (const QString& folder : moduleFolders) {
            files += listFiles(folder, QStringLiteral("*.cpp;*.h"), 1);
            inModule = inModule || newPath.startsWith(folder + QLatin1Char('/'));
        }
        // The header was a listed ".h"; under a new name outside the filters (Bar.hpp) it still
        // needs its own generated include fixed. A name without a dot names no generated header.
        if (inModule && fileNameOf(newPath).contains(QLatin1Char('.')))
            files.append(newPath);
        rewriteIncludes(files, oldName, fileNameOf(newPath));
    }
    return true;
}
