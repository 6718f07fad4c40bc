/*
 * A tree widget that adds per-row buttons, saves and restores expanded rows by a path of display
 * texts, and lets handlers take over presses, drags and drops. addRowButtonKind registers an icon
 * and an action and returns a 1-based kind. setRowButton stores that kind in a row's first-column
 * data. RowButtonDelegate reads it to paint the button, and rowButtonAt reads it to find presses.
 * The hover and press state, m_hoveredButton and m_buttonPressed, is set by the mouse handlers and
 * read by the delegate. expandedKeys and restoreExpanded carry expanded rows through itemPathKey
 * strings, which itemForKey resolves again.
 */
#include "window/HTreeWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QStyledItemDelegate>

namespace {
const QString keySeparator = QStringLiteral("##");
// Holds a row's button kind in column 0. Kinds start at 1, so 0 or no data means no button.
const int rowButtonRole = Qt::UserRole + 0x4B;
const int rowButtonSize = 20;
const int rowButtonMargin = 4; // from the cell's right end

// The button's square at the right end of a cell, never beyond the visible width.
QRect buttonRectIn(const QRect& cell, int visibleWidth)
{
    // The button shrinks on rows shorter than 20 pixels and is centred vertically.
    const int size = qMin(rowButtonSize, cell.height());
    // Example: a cell whose right edge is at 300, in a viewport 250 pixels wide, gives right = 249
    // - 4 = 245. A 20-pixel button then spans x 226 to 245.
    const int right = qMin(cell.right(), visibleWidth - 1) - rowButtonMargin;
    return QRect(right - size + 1, cell.top() + (cell.height() - size) / 2, size, size);
}

void collectExpanded(const QTreeWidgetItem* item, QStringList& keys)
{
    // Children are collected first, so deeper expanded rows come before their parents. A key that
    // is met again is kept once.
    for (int i = 0; i < item->childCount(); ++i)
        collectExpanded(item->child(i), keys);
    if (item->isExpanded()) {
        const QString key = HTreeWidget::itemPathKey(item);
        if (!keys.contains(key))
            keys.append(key);
    }
}
} // namespace

// Draws the row buttons over the cells of the first column.
class HTreeWidget::RowButtonDelegate : public QStyledItemDelegate
{
public:
    explicit RowButtonDelegate(HTreeWidget* tree)
        : QStyledItemDelegate(tree)
        , m_tree(tree)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int kind = index.column() == 0 ? index.data(rowButtonRole).toInt() : 0;
        // A kind outside the registered range, or any column but the first, is painted as a plain
        // row.
        if (kind <= 0 || kind > m_tree->m_rowButtonKinds.size()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QRect rect = buttonRectIn(option.rect, m_tree->viewport()->width());
        // The row's background across the whole cell, its icon and text (elided) left of the
        // button.
        QStyleOptionViewItem full(option);
        initStyleOption(&full, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : m_tree->style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &full, painter, widget);
        QStyleOptionViewItem narrowed(option);
        // The text area ends 2 pixels before the button, so the elided text does not run under it.
        narrowed.rect.setRight(rect.left() - 2);
        QStyledItemDelegate::paint(painter, narrowed, index);
        // Flat until the mouse is over it, as the flat push buttons are.
        if (m_tree->m_hoveredButton == index) {
            // A panel is drawn only under the hovered button, and it shows sunken while
            // m_buttonPressed is set.
            QStyleOptionButton button;
            button.initFrom(m_tree->viewport());
            button.rect = rect;
            button.state = QStyle::State_Enabled | QStyle::State_MouseOver
                | (m_tree->m_buttonPressed ? QStyle::State_Sunken : QStyle::State_Raised);
            m_tree->style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, painter, m_tree->viewport());
        }
        // The icon is at most 16 pixels and is placed on the button square's centre.
        const int iconSize = qMin(16, rect.height());
        const QRect iconRect(rect.center().x() - iconSize / 2 + 1, rect.center().y() - iconSize / 2 + 1, iconSize, iconSize);
        m_tree->m_rowButtonKinds.at(kind - 1).icon.paint(painter, iconRect);
    }

private:
    HTreeWidget* m_tree;
};

HTreeWidget::HTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
{
}

int HTreeWidget::addRowButtonKind(const QIcon& icon, RowButtonAction onPress)
{
    if (m_rowButtonKinds.isEmpty()) {
        // The delegate and mouse tracking are set up only with the first kind. Tracking is needed
        // so that hover moves arrive with no button held.
        setItemDelegate(new RowButtonDelegate(this));
        viewport()->setMouseTracking(true);
    }
    m_rowButtonKinds.append({icon, std::move(onPress)});
    // Kinds are 1-based: the new size is returned, which matches the at(kind - 1) look-ups
    // elsewhere.
    return m_rowButtonKinds.size();
}

void HTreeWidget::setRowButton(QTreeWidgetItem* row, int kind)
{
    // A kind of 0 or less removes the data, so rowButton reads 0 again. An unchanged kind is
    // skipped, so no data-changed repaint is raised.
    if (row && rowButton(row) != kind)
        row->setData(0, rowButtonRole, kind > 0 ? QVariant(kind) : QVariant());
}

int HTreeWidget::rowButton(const QTreeWidgetItem* row)
{
    return row ? row->data(0, rowButtonRole).toInt() : 0;
}

QRect HTreeWidget::rowButtonRect(const QTreeWidgetItem* row) const
{
    const int kind = rowButton(row);
    if (kind <= 0 || kind > m_rowButtonKinds.size())
        return QRect();
    const QRect cell = visualItemRect(row);
    // A row that is not laid out, such as one under a collapsed parent, has an invalid rect and so
    // has no button.
    return cell.isValid() ? buttonRectIn(cell, viewport()->width()) : QRect();
}

QTreeWidgetItem* HTreeWidget::rowButtonAt(const QPoint& pos) const
{
    if (m_rowButtonKinds.isEmpty())
        return nullptr;
    QTreeWidgetItem* row = itemAt(pos);
    return row && rowButtonRect(row).contains(pos) ? row : nullptr;
}

void HTreeWidget::setHoveredButton(const QModelIndex& index)
{
    if (m_hoveredButton == index)
        return;
    // Both the old and the new cells are repainted, so the raised panel moves with the mouse.
    if (m_hoveredButton.isValid())
        viewport()->update(visualRect(m_hoveredButton));
    m_hoveredButton = index;
    if (index.isValid())
        viewport()->update(visualRect(index));
}

QString HTreeWidget::itemPathKey(const QTreeWidgetItem* item)
{
    // Example: a row "Foo" under "Source" gives the key "Source##Foo".
    QString key = item->data(0, Qt::DisplayRole).toString();
    for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        key = p->data(0, Qt::DisplayRole).toString() + keySeparator + key;
    return key;
}

QStringList HTreeWidget::expandedKeys() const
{
    QStringList keys;
    for (int i = 0; i < topLevelItemCount(); ++i)
        collectExpanded(topLevelItem(i), keys);
    return keys;
}

void HTreeWidget::restoreExpanded(const QStringList& keys)
{
    for (const QString& key : keys) {
        if (QTreeWidgetItem* found = itemForKey(key))
            found->setExpanded(true);
    }
}

QTreeWidgetItem* HTreeWidget::itemForKey(const QString& key) const
{
    QList<QTreeWidgetItem*> candidates;
    for (int i = 0; i < topLevelItemCount(); ++i)
        candidates.append(topLevelItem(i));
    QTreeWidgetItem* found = nullptr;
    // Each part is matched against the children of the previous match, taking the first row with
    // that display text, and any part that finds none gives null.
    for (const QString& part : key.split(keySeparator)) {
        found = nullptr;
        for (QTreeWidgetItem* candidate : qAsConst(candidates)) {
            if (candidate->data(0, Qt::DisplayRole).toString() == part) {
                found = candidate;
                break;
            }
        }
        if (!found)
            return nullptr;
        candidates.clear();
        for (int i = 0; i < found->childCount(); ++i)
            candidates.append(found->child(i));
    }
    return found;
}

void HTreeWidget::mousePressEvent(QMouseEvent* event)
{
    // A handler that returns true takes the press entirely, before any button is checked.
    if (mousePressHandler && mousePressHandler(event))
        return;
    // A press on a row button acts at once, as a push button's pressed signal does; the row is
    // neither selected nor edited by it.
    if (event->button() == Qt::LeftButton) {
        if (QTreeWidgetItem* row = rowButtonAt(event->pos())) {
            m_buttonPressed = true;
            event->accept();
            setHoveredButton(indexFromItem(row));
            viewport()->update(rowButtonRect(row));
            // A copy: the action may rebuild the rows, or the kinds with them.
            const RowButtonAction action = m_rowButtonKinds.at(rowButton(row) - 1).onPress;
            if (action)
                action(row);
            return;
        }
    }
    QTreeWidget::mousePressEvent(event);
}

void HTreeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_buttonPressed) {
        m_buttonPressed = false;
        event->accept();
        if (m_hoveredButton.isValid())
            viewport()->update(visualRect(m_hoveredButton));
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void HTreeWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click on a button is one more press of it.
    if (event->button() == Qt::LeftButton && rowButtonAt(event->pos())) {
        // Rebuilt as a plain press with the same positions, buttons and modifiers and sent through
        // mousePressEvent, so the action runs again.
        QMouseEvent press(QEvent::MouseButtonPress, event->localPos(), event->windowPos(), event->screenPos(),
                          event->button(), event->buttons(), event->modifiers());
        mousePressEvent(&press);
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void HTreeWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_rowButtonKinds.isEmpty()) {
        QTreeWidgetItem* row = rowButtonAt(event->pos());
        setHoveredButton(row ? indexFromItem(row) : QModelIndex());
    }
    // While a button is held, moves are kept from the tree, so no drag or selection starts.
    if (m_buttonPressed) {
        event->accept();
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

bool HTreeWidget::viewportEvent(QEvent* event)
{
    // Leaving the viewport clears the hover, so no panel stays raised.
    if (event->type() == QEvent::Leave)
        setHoveredButton(QModelIndex());
    return QTreeWidget::viewportEvent(event);
}

void HTreeWidget::keyPressEvent(QKeyEvent* event)
{
    // The base class moves the current row first. Up and Down then emit itemClicked for the new
    // current row in column 0, as a click would.
    QTreeWidget::keyPressEvent(event);
    // Listeners take the row as given; an empty tree has none to report.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && currentItem())
        emit itemClicked(currentItem(), 0);
}

// With no handler set, enter, move and drop events end here and are not passed to QTreeWidget.
void HTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (dragEnterHandler)
        dragEnterHandler(event);
}

void HTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (dragMoveHandler)
        dragMoveHandler(event);
}

void HTreeWidget::dropEvent(QDropEvent* event)
{
    if (dropHandler)
        dropHandler(event);
}
