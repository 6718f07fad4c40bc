#pragma once

#include "window/IViewR.h"

#include <QWidget>

class HTreeWidget;
class ItemL_Base;
class QDragEnterEvent;
class QDragMoveEvent;
class QMouseEvent;

// The right-hand view of a folder row: every file lying directly in the folder, with its icon,
// modification time, encoding and line count. A double-click opens a file, editing a name
// renames the file (a header with the include fix-ups), an image shows a preview, and the rows
// carry the file context menu and can be dragged onto a folder of the project tree.
class UIViewR_SourceFiles : public QWidget, public IViewR
{
    Q_OBJECT
public:
    explicit UIViewR_SourceFiles(QWidget* parent = nullptr);
    ~UIViewR_SourceFiles() override;

    // Lists the folder of the row: every file's row at once, then their times, encodings and
    // line counts as a pool of readers finds them, so the window never stops answering.
    void activate(ItemL_Base* item) override;

    // True while the readers are still filling in the rows.
    bool isListing() const;

    // The file list of the one view; the project tree accepts drops only from it.
    static HTreeWidget* fileTree();

    class Impl;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

private:
    Impl* impl;
};

// Set by the constructor; cleared when that view goes away.
extern UIViewR_SourceFiles* sourceFilesInstance;
