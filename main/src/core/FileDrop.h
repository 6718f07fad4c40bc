#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The file side of dropping rows of the source-file list on a folder row of the project tree.
//
// Moves the files into targetFolder with the include lines that name a moved header
// (oldIncludeDir + "Foo.h" becomes newIncludeDir + "Foo.h") rewritten in every .cpp and .h file
// below the search roots, the moved headers among them, so headers dropped together keep
// including each other. All or nothing: when a name is taken in the target folder (by a file
// or a folder), a file is gone, or a file to rewrite cannot be read or decoded with confidence,
// nothing moves; a step failing midway is undone. Problems are named in a warning. Returns the
// new paths of the files that moved (none when refused).
QStringList moveFilesToFolder(const QStringList& files, const QString& targetFolder, const QString& oldIncludeDir,
                              const QString& newIncludeDir, const QStringList& searchRoots);
