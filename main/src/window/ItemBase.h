#pragma once

#include "window/HTreeWidgetItem.h"

#include <QString>
#include <QTreeWidget>

class QObject;

// The right-hand view a row of the project tree selects; also the key of the main window's view
// registry. Stored as a plain int in the rows.
namespace EViewRType {
enum Type : int
{
    ProjectProperty = 0,
    SourceFiles = 1,
    PluginProperty = 2,
    TargetRules = 3,
    ModuleRules = 4,
};
}

// The kind of a folder row of the project tree.
namespace EFolderKind {
enum Type : int
{
    SubFolder = 0,  // below a module or plugin root; renamed in place
    ModuleRoot = 1, // holds a *.Build.cs under Source, or a *.uplugin under Plugins
    Group = 2,      // the top-level "Source" and "Plugins" rows
    Config = 3,     // the top-level "Config" row
};
}

// Base of every row of the project tree and of the source-file list: a row that stands for a
// file or folder on disk.
class ItemBase : public HTreeWidgetItem
{
public:
    explicit ItemBase(QObject* owner);
    ~ItemBase() override;

    // Hands the row's file or folder to the desktop; false when nothing exists at its path or
    // the desktop has no program for it.
    bool openPath();
    // Opens the row's folder (a file's own folder) in the file manager; false when the desktop
    // could not (no file manager, or the folder is gone).
    bool openFolder();

    QObject* owner = nullptr; // the tree that shows the row; not owned
    QString path;             // absolute, "/"-separated; empty for rows that stand for no file
};

// The first selected row of a tree as the row class T; null when nothing is selected or the
// first selected row is of another class.
template <class T>
T* selectedItemAs(const QTreeWidget* tree)
{
    if (!tree)
        return nullptr;
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    return selected.isEmpty() ? nullptr : dynamic_cast<T*>(selected.first());
}
