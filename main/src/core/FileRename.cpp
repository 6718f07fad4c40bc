#include "core/FileRename.h"

#include "core/AppSettings.h"
#include "core/PathUtility.h"
#include "core/StatusMessages.h"
#include "core/Renames.h"

#include <QFileInfo>

FileRenameCheck checkFileRename(const QString& oldPath, const QString& typedName, bool keepExtension)
{
    FileRenameCheck check;
    QString name = typedName;
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        // Shared with Windows machines, and a quote or bracket would break include lines.
        || hasWindowsForbiddenCharacter(name))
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

bool renameSourceFile(const QString& oldPath, const QString& newPath, const QStringList& moduleFolders, QString* reason)
{
    const bool isHeader = completeSuffixOf(oldPath) == QLatin1String("h");
    QList<IncludeMove> includeMoves;
    QStringList files;
    if (isHeader) {
        includeMoves.append({fileNameOf(oldPath), fileNameOf(newPath)});
        // Listed before the rename: the header itself is rewritten under its new name (it usually
        // includes its own generated header), unless the new name has no dot and so names no
        // generated header.
        for (const QString& folder : moduleFolders)
            files += listFiles(folder, QStringLiteral("*.cpp;*.h"), 1);
        if (!fileNameOf(newPath).contains(QLatin1Char('.')))
            files.removeAll(oldPath);
    }
    QString why;
    const bool renamed = moveFilesWithIncludes({{oldPath, newPath}}, includeMoves, files, appSettings.outputEncoding,
                                               QStringLiteral("ファイル名の変更"), &why);
    if (reason)
        *reason = why;
    else if (!why.isEmpty())
        statusWarning(why);
    return renamed;
}
