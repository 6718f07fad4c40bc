#pragma once

#include "core/renames/Renames.h"

#include <QList>
#include <QString>
#include <QStringList>

class ItemL_SourceDirectory;

// The project tree's folder rows handed to the file operations of core, and what the window
// says about their outcome: a row gives its folder and the roots whose sources may name its
// files.

// Renames the module of a module-root row (its own folder, wherever it lies below Source). A
// folder whose rule file names another module (Programs/MyModule holding MyModuleTests.Build.cs)
// is renamed as a folder, as renameFolderRow does, and the module keeps its name (said in the
// outcome's text).
RenameOutcome renameModuleRow(const ItemL_SourceDirectory* row, const QString& newName,
                              const QList<ItemL_SourceDirectory*>& moduleRoots = {});

// Renames the row's folder with its include fix-ups (core's renameFolderWithIncludes), searching
// the project, the module roots and the row's own plugin root. The row itself is not changed:
// the caller updates its path.
RenameOutcome renameFolderRow(const ItemL_SourceDirectory* row, const QString& newName,
                              const QList<ItemL_SourceDirectory*>& moduleRoots);
// The same as a flag, reason receiving the outcome's text.
bool renameSourceFolder(ItemL_SourceDirectory* row, const QString& newName,
                        const QList<ItemL_SourceDirectory*>& moduleRoots, QString* reason = nullptr);

// A rename refused for files that cannot be written: asks the user, over the main window, to
// close them. Nothing when the outcome names none.
void askToCloseUnwritable(const RenameOutcome& outcome);

// A done rename that left places naming the old name: shows the whole list over the main window
// (a status line cannot hold a list). Nothing when there are none.
void showLeftovers(const RenameOutcome& outcome);

// Moves files listed for the row `from` into the folder of the row `to` (core's
// moveFilesToFolder) and says on the status line how it ended. Returns the new paths of the
// files that moved.
QStringList moveFilesToFolder(const QStringList& files, const ItemL_SourceDirectory* from,
                              const ItemL_SourceDirectory* to, const QList<ItemL_SourceDirectory*>& moduleRoots);
