#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class ItemL_Base;
class ItemL_SourceDirectory;

// The project tree, left half of the project page: the project row with its target rule files,
// the modules under "Source" with their folders, the plugins under "Plugins", and "Config".
// Selecting a row shows its right-hand view; folder rows are renamed in place (with the fix-ups
// of the renames); files dragged from the source-file list onto a folder row move there.
class UIViewL : public QWidget
{
    Q_OBJECT
public:
    explicit UIViewL(QWidget* parent = nullptr);
    ~UIViewL() override;

    // Drag and drop over the tree's rows.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The selected row of the tree; null when none.
    static ItemL_Base* selectedItem();
    // The module name of the selected folder row; empty for other rows.
    static QString currentModuleName();
    // The module roots under "Source" of the last rebuild.
    static QList<ItemL_SourceDirectory*> moduleItems();
    static QStringList expandedKeys();
    // Takes a folder row out of the tree and deletes it, with every pointer the tree holds to it
    // or its children. When the selection lay inside it, the row's parent (the project row for a
    // top-level row) is selected, so the right-hand view lets go of it too.
    static void removeFolderRow(ItemL_SourceDirectory* row);
    // Adds rows for the folders below the row that were made on disk after the tree was built
    // (a new class into a new sub-folder) and expands the rows above them, so they show at once.
    static void showNewFolders(ItemL_SourceDirectory* row);

    // While one lives (a rename waiting for its worker with the event loop turning), the rows
    // stay: a reopen or a refresh that comes meanwhile runs once the last hold ends.
    class RowHold
    {
    public:
        RowHold();
        ~RowHold();
        RowHold(const RowHold&) = delete;
        RowHold& operator=(const RowHold&) = delete;

    private:
        UIViewL* view;
    };
    // True while a hold lives.
    static bool rowsHeld();

    class Impl;

private:
    Impl* impl;
};

// Set by the constructor; cleared when that view goes away.
extern UIViewL* treeViewInstance;
