#pragma once

#include "core/renames/Renames.h"

#include <QList>
#include <QString>
#include <QStringList>

// The file side of dropping rows of the source-file list on a folder row of the project tree.
//
// Moves the files into targetFolder with the include fix-ups of every source of the project (and
// below the search roots) whose include finds a moved file today, the moved files among them.
// All or nothing: when a name is taken in the target folder (by a file or a folder), a file is
// gone, or a file to rewrite cannot be read or decoded with confidence, nothing moves; a step
// failing midway is undone. moved receives the new paths of the files that moved (none when
// refused); files dropped on their own folder are left out. Nothing is shown: the outcome says
// what happened.
RenameOutcome moveFilesToFolder(const QStringList& files, const QString& targetFolder, const QStringList& searchRoots,
                                QStringList* moved);
