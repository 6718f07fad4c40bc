#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ItemL_SourceDirectory;

// The project tree's folder rows handed to the file operations of core: a row gives its folder,
// its include prefix and the roots whose sources may name its headers.

// Renames the row's folder with its include fix-ups (core's renameSourceFolder), searching the
// module roots and the row's own plugin root. The row itself is not changed: the caller updates
// its path.
bool renameSourceFolder(ItemL_SourceDirectory* row, const QString& newName,
                        const QList<ItemL_SourceDirectory*>& moduleRoots, QString* reason = nullptr);

// Moves files listed for the row `from` into the folder of the row `to` (core's
// moveFilesToFolder), fixing includes below the module roots and the two rows' own roots.
QStringList moveFilesToFolder(const QStringList& files, const ItemL_SourceDirectory* from,
                              const ItemL_SourceDirectory* to, const QList<ItemL_SourceDirectory*>& moduleRoots);
