#include "window/NameColumnFit.h"

#include "window/CellTextTips.h"
#include "window/ColumnFitter.h"

#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// What a value cell of text and check box takes, as the item view lays it out.
int valueWidth(const QTreeWidget* tree, const QTreeWidgetItem* row)
{
    QStyle* style = tree->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    int width = 2 * margin + tree->fontMetrics().horizontalAdvance(row->text(1));
    if (row->data(1, Qt::CheckStateRole).isValid())
        width += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, tree) + 2 * margin;
    if (!row->icon(1).isNull())
        width += tree->iconSize().width() + 2 * margin;
    return width;
}

bool isShown(const QTreeWidgetItem* row)
{
    for (const QTreeWidgetItem* parent = row->parent(); parent; parent = parent->parent()) {
        if (!parent->isExpanded())
            return false;
    }
    return !row->isHidden();
}

void fitNameColumn(QTreeWidget* tree, double nameShare)
{
    const int width = tree->viewport()->width();
    if (tree->columnCount() < 2)
        return;
    int valueNeed = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* row = *it;
        // Rows inside a collapsed group are not shown: their values need no room.
        if (!isShown(row))
            continue;
        QWidget* control = tree->itemWidget(row, 1);
        const bool emptyValue = !control && row->text(1).isEmpty() && !row->data(1, Qt::CheckStateRole).isValid();
        // A group row says nothing in the value column: its name may use both.
        if (row->childCount() > 0 && emptyValue != row->isFirstColumnSpanned())
            row->setFirstColumnSpanned(emptyValue);
        // A control may be narrower than it asks to be; a text or check box is not.
        const int need = control ? control->minimumSizeHint().width() : emptyValue ? 0 : valueWidth(tree, row);
        valueNeed = qMax(valueNeed, need);
    }
    // Public through the base class; the tree measures its rows.
    const QAbstractItemView* view = tree;
    const int name = qMax(int(width * nameShare), qMin(view->sizeHintForColumn(0), width - valueNeed));
    if (tree->columnWidth(0) != name)
        tree->setColumnWidth(0, name);
}

void fitSharedColumns(QTreeView* tree, int first, int second)
{
    QHeaderView* header = tree->header();
    int room = tree->viewport()->width();
    for (int column = 0; column < header->count(); ++column) {
        if (column != first && column != second && !header->isSectionHidden(column))
            room -= header->sectionSize(column);
    }
    const QAbstractItemView* view = tree;
    const int firstNeed = view->sizeHintForColumn(first);
    const int secondNeed = view->sizeHintForColumn(second);
    int width = room / 2;
    if (firstNeed + secondNeed <= room || firstNeed <= room / 2)
        width = firstNeed;
    else if (secondNeed <= room / 2)
        width = room - secondNeed;
    if (width > 0 && header->sectionSize(first) != width)
        header->resizeSection(first, width);
}

} // namespace

void installNameColumnFit(QTreeWidget* tree, double nameShare)
{
    tree->header()->setStretchLastSection(true);
    CellTextTips::install(tree);
    new ColumnFitter(tree, [tree, nameShare] { fitNameColumn(tree, nameShare); });
}

void installSharedColumnsFit(QTreeView* tree, int first, int second)
{
    CellTextTips::install(tree);
    new ColumnFitter(tree, [tree, first, second] { fitSharedColumns(tree, first, second); });
}
