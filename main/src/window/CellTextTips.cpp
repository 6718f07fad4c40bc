/*
 * Shows a cell's full display text as its tooltip when the item delegate asks for more width than
 * the cell has on screen. One filter object per view, parented to it, watches the viewport's
 * tooltip events. neededWidth and isCut can also be called on their own to measure a cell.
 */
#include "window/CellTextTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyleOptionViewItem>
#include <QToolTip>

CellTextTips::CellTextTips(QAbstractItemView* view)
    : QObject(view)
    , view(view)
{
    // Tooltip events arrive at the viewport, not at the view itself.
    view->viewport()->installEventFilter(this);
}

void CellTextTips::install(QAbstractItemView* view)
{
    // A second install on the same view finds the existing filter and adds none, so each tooltip
    // is shown only once.
    if (!view->findChild<CellTextTips*>(QString(), Qt::FindDirectChildrenOnly))
        new CellTextTips(view);
}

int CellTextTips::neededWidth(const QAbstractItemView* view, const QModelIndex& index)
{
    // The width the cell asks for: check box, icon and text.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    // A view without a valid icon size is measured with 16 by 16 icons.
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.rect = view->visualRect(index);
    // The delegate's own size hint, so the check box and icon widths are counted as the delegate
    // draws them.
    return view->itemDelegate(index)->sizeHint(option, index).width();
}

bool CellTextTips::isCut(const QAbstractItemView* view, const QModelIndex& index)
{
    // A cell with no text is never cut, so no empty tooltip appears.
    if (!index.isValid() || index.data(Qt::DisplayRole).toString().isEmpty())
        return false;
    // Example: a delegate asking for 240 in a cell 180 wide is cut; asking for 180 is not.
    return neededWidth(view, index) > view->visualRect(index).width();
}

bool CellTextTips::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the view's viewport() cannot be asked while the view is being destroyed.
    if (event->type() != QEvent::ToolTip || watched != view->viewport())
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = view->indexAt(help->pos());
    // A cell's own tooltip takes precedence: the event goes on to the view, which shows that one.
    if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty() || !isCut(view, index))
        return QObject::eventFilter(watched, event);
    // Passing the cell's rectangle hides the tip once the cursor leaves that cell.
    QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(), view->visualRect(index));
    return true;
}
