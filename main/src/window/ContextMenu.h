#pragma once

#include <QList>
#include <QMenu>

class QAction;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;

// The right-click menu of the project tree and of the source-file list, built anew for every
// right-click from the actions that fit the selected row: open, show in the file manager, convert
// to UTF-8, copy the include line, add a class redirect, new folder, delete.
class ContextMenu : public QMenu
{
public:
    ContextMenu();
    ~ContextMenu() override;

    // Shows the menu on right-clicks of the tree; holder keeps the menu of the last right-click.
    static void install(ContextMenu** holder, QTreeWidget* tree);
    // Builds the menu for the row at pos (viewport coordinates) into holder and shows it.
    static void showForRow(ContextMenu** holder, QTreeWidget* tree, const QPoint& pos);
    // Builds the menu for the row under the cursor without showing it; null when there is no row.
    static ContextMenu* build(QTreeWidget* tree, QTreeWidgetItem* row);

    QList<QAction*> actionList; // in menu order; deleted with the menu
};
