#include "core/renames/FileRename.h"

#include "core/PathUtility.h"
#include "core/StatusMessages.h"
#include "core/renames/Renames.h"

#include <QFileInfo>

FileRenameCheck checkFileRename(const QString& oldPath, const QString& typedName, bool keepExtension)
{
    FileRenameCheck check;
    QString name = typedName;
    // A file's name follows a folder's rules: Windows drops a final dot or blank, and a quote or
    // bracket would break include lines.
    if (!isValidFolderName(name, &check.reason))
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

RenameOutcome renameSourceFileWithIncludes(const QString& oldPath, const QString& newPath,
                                           const QStringList& moduleFolders)
{
    // Every include that finds the file today is fixed, whatever the file's kind; a header's
    // own generated-header include follows its new name.
    return moveFilesFixingIncludes({{oldPath, newPath}}, QStringLiteral("ファイル名の変更"),
                                   moduleFolders);
}

bool renameSourceFile(const QString& oldPath, const QString& newPath, const QStringList& moduleFolders, QString* reason)
{
    const RenameOutcome outcome = renameSourceFileWithIncludes(oldPath, newPath, moduleFolders);
    if (reason)
        *reason = outcome.reason;
    else if (!outcome.reason.isEmpty())
        statusWarning(outcome.reason);
    return outcome.done;
}
