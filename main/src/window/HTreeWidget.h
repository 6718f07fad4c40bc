#pragma once

#include <functional>
#include <QStringList>
#include <QTreeWidget>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;

// The tree widget of the project tree and of most lists. Drag and drop does nothing unless a
// handler is set; Up and Down are reported through itemClicked like clicks; the expanded rows can
// be saved and restored as keys made of the rows' texts ("Parent##Child").
class HTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit HTreeWidget(QWidget* parent = nullptr);

    std::function<void(QDragEnterEvent*)> dragEnterHandler;
    std::function<void(QDragMoveEvent*)> dragMoveHandler;
    std::function<void(QDropEvent*)> dropHandler;
    // Returns true when it consumed the press.
    std::function<bool(QMouseEvent*)> mousePressHandler;

    static QString itemPathKey(const QTreeWidgetItem* item);
    // Keys of every expanded row, children before their parents, each once.
    QStringList expandedKeys() const;
    // Expands the rows the keys name; keys that name no row are skipped.
    void restoreExpanded(const QStringList& keys);
    // The first row the key names, or null.
    QTreeWidgetItem* itemForKey(const QString& key) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
