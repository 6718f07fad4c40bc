#pragma once

#include <functional>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeWidget>
#include <QVector>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;

// The tree widget of the project tree and of most lists. Drag and drop does nothing unless a
// handler is set; Up and Down are reported through itemClicked like clicks; the expanded rows can
// be saved and restored as keys made of the rows' texts ("Parent##Child"). Rows may carry a small
// flat button at the right end of their first column, drawn by the tree: no widget per row, so
// rows stay cheap to make and their text stays editable.
class HTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit HTreeWidget(QWidget* parent = nullptr);

    // A kind of row button: its icon and what a press (mouse down) on it does with its row.
    // Returns the kind to give rows (1, 2, ...).
    using RowButtonAction = std::function<void(QTreeWidgetItem* row)>;
    int addRowButtonKind(const QIcon& icon, RowButtonAction onPress);
    // Kind 0 takes the button away. Set it before the row is in a tree, or with the tree's
    // signals blocked: it is item data, and a change of it reports the row as changed.
    static void setRowButton(QTreeWidgetItem* row, int kind);
    static int rowButton(const QTreeWidgetItem* row);
    // Where the row's button is drawn, in viewport coordinates; empty when the row has none or
    // is not laid out.
    QRect rowButtonRect(const QTreeWidgetItem* row) const;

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
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class RowButtonDelegate;
    struct RowButtonKind
    {
        QIcon icon;
        RowButtonAction onPress;
    };
    // The row whose button is under pos; null when none.
    QTreeWidgetItem* rowButtonAt(const QPoint& pos) const;
    void setHoveredButton(const QModelIndex& index);

    QVector<RowButtonKind> m_rowButtonKinds;
    QPersistentModelIndex m_hoveredButton;
    bool m_buttonPressed = false; // a press went to a row button: its release and clicks do not
};
