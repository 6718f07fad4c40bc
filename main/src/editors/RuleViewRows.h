#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Rows the two rule views share: the rows that say why a part of the file is read-only.
namespace RuleViewRows {

// Adds a row with the reason under parent (at the top of the tree for null); nothing for an
// empty reason.
void addReason(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& reason);
// Removes every reason row of the tree.
void clearReasons(QTreeWidget* tree);
// The check box of column 0 or 1 can be clicked, or is shown greyed.
void setCheckable(QTreeWidgetItem* item, bool checkable);

} // namespace RuleViewRows
