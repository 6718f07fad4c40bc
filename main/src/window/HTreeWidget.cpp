#include "window/HTreeWidget.h"

#include <QKeyEvent>

namespace {
const QString keySeparator = QStringLiteral("##");

void collectExpanded(const QTreeWidgetItem* item, QStringList& keys)
{
    for (int i = 0; i < item->childCount(); ++i)
        collectExpanded(item->child(i), keys);
    if (item->isExpanded()) {
        const QString key = HTreeWidget::itemPathKey(item);
        if (!keys.contains(key))
            keys.append(key);
    }
}
} // namespace

HTreeWidget::HTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
{
}

QString HTreeWidget::itemPathKey(const QTreeWidgetItem* item)
{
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
    if (mousePressHandler && mousePressHandler(event))
        return;
    QTreeWidget::mousePressEvent(event);
}

void HTreeWidget::keyPressEvent(QKeyEvent* event)
{
    QTreeWidget::keyPressEvent(event);
    // Listeners take the row as given; an empty tree has none to report.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && currentItem())
        emit itemClicked(currentItem(), 0);
}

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
