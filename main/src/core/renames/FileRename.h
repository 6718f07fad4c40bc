#pragma once

#include <QString>
#include <QStringList>

#include "core/renames/Renames.h"

// In-place renames of the source-file list. The typed name is checked first, the file is
// renamed next, and the include lines that name a renamed header are rewritten only once the
// rename has succeeded, so a failed rename never leaves includes naming a file that is not there.

enum class EFileRenameCheck
{
    Ok,          // rename to newPath
    Unchanged,   // the name is the file's own: nothing to do
    InvalidName, // empty, ".", "..", a path separator, a character Windows refuses, blanks at its
                 // ends or a final dot
    Exists,      // another file or folder has the name already
};

struct FileRenameCheck
{
    EFileRenameCheck result = EFileRenameCheck::InvalidName;
    QString newName; // the final name, with the old extension added when it is to be kept
    QString newPath;
    QString reason; // why the name is invalid
};

// typedName is what the user typed. With keepExtension, a name without any dot gets the old
// file's complete suffix ("Bar" for "Foo.generated.h" becomes "Bar.generated.h").
FileRenameCheck checkFileRename(const QString& oldPath, const QString& typedName, bool keepExtension);

// Renames oldPath to newPath with the include fix-ups of every source of the project (and below
// moduleFolders) whose include finds the file today, all or nothing; the outcome says why not.
RenameOutcome renameSourceFileWithIncludes(const QString& oldPath, const QString& newPath,
                                           const QStringList& moduleFolders);

// The same, as a flag: False when refused or failed; nothing has changed then. The reason (or, without
// reason, a status warning) says why, or on success names the files skipped.
bool renameSourceFile(const QString& oldPath, const QString& newPath, const QStringList& moduleFolders,
                      QString* reason = nullptr);
