#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ItemL_SourceDirectory;

// The file side of dropping rows of the source-file list on a folder row of the project tree.
//
// Moves the files (listed for the folder row `from`) into the folder of the row `to`. A file
// whose name is taken in the target folder (by a file or a folder) stays where it was, as does a
// file the file system refuses to move; both are named in a warning. Once the moves are done, the
// include lines that name a moved header ("<from's relative folder>Foo.h" becomes
// "<to's relative folder>Foo.h") are rewritten in every .cpp and .h file below the module roots
// and the two rows' own roots, the moved headers among them, so headers dropped together keep
// including each other. Returns the new paths of the files that moved.
QStringList moveFilesToFolder(const QStringList& files, const ItemL_SourceDirectory* from,
                              const ItemL_SourceDirectory* to, const QList<ItemL_SourceDirectory*>& moduleRoots);
