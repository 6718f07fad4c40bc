/*
 * Keeps the rows and status reports the rule views share. Reason rows carry a private data flag,
 * so clearReasons finds and deletes them again wherever addReason put them. setCheckable only
 * touches the flags when they change.
 */
#include "editors/RuleViewRows.h"

#include "core/StatusMessages.h"

#include <QBrush>
#include <QColor>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace RuleViewRows {

namespace {
// The flag stored on column 0 of every reason row; clearReasons looks only at it, not at the text.
constexpr int reasonRole = Qt::UserRole + 71;
}

void addReason(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& reason)
{
    if (reason.isEmpty())
        return;
    auto* item = new QTreeWidgetItem;
    item->setText(0, QStringLiteral("読み取り専用: %1").arg(reason));
    item->setToolTip(0, reason);
    item->setData(0, reasonRole, true);
    item->setForeground(0, QBrush(QColor(QStringLiteral("#E0A040"))));
    item->setFirstColumnSpanned(false);
    item->setFlags(Qt::ItemIsEnabled);
    // The row goes first under the parent, which is expanded so the reason is seen at once.
    if (parent) {
        parent->insertChild(0, item);
        parent->setExpanded(true);
    } else {
        tree->insertTopLevelItem(0, item);
    }
    // Spanning only takes effect once the item sits in a tree, so it is set after the insert.
    item->setFirstColumnSpanned(true);
}

void clearReasons(QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> found;
    // Rows are gathered first and deleted afterwards, because deleting them during the walk would
    // break the iterator.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, reasonRole).toBool())
            found.append(*it);
    }
    qDeleteAll(found);
}

bool reportEdit(const RuleFileSession::Result& result, const QString& updatedText,
                const std::function<void()>& showFileState)
{
    if (!result.ok) {
        statusError(result.message);
        showFileState();
        return false;
    }
    // A successful edit that changed nothing writes no status text but still returns true.
    if (result.changed)
        statusInfo(updatedText);
    return true;
}

void setCheckable(QTreeWidgetItem* item, bool checkable)
{
    const Qt::ItemFlags flags = item->flags();
    // Unchecking removes both the check box and the enabled flag, so the row shows greyed and
    // cannot be clicked.
    const Qt::ItemFlags wanted = checkable ? flags | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
                                           : (flags & ~Qt::ItemIsUserCheckable & ~Qt::ItemIsEnabled);
    // Every change of a row lays out the rows above it again: only real changes.
    if (wanted != flags)
        item->setFlags(wanted);
}

} // namespace RuleViewRows
