#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The file side of dropping rows of the source-file list on a folder row of the project tree.
//
// Moves the files into targetFolder. A file
// whose name is taken in the target folder (by a file or a folder) stays where it was, as does a
// file the file system refuses to move; both are named in a warning. Once the moves are done, the
// include lines that name a moved header (oldIncludeDir + "Foo.h" becomes
// newIncludeDir + "Foo.h") are rewritten in every .cpp and .h file below the search roots, the moved headers among them, so headers dropped together keep
// including each other. Returns the new paths of the files that moved.
QStringList moveFilesToFolder(const QStringList& files, const QString& targetFolder, const QString& oldIncludeDir,
                              const QString& newIncludeDir, const QStringList& searchRoots);
