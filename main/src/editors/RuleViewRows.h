#pragma once

#include "core/RuleFileSession.h"

#include <functional>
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
// Reports an edit on the status line: the update when the file was written, the error when not,
// after which showFileState puts the controls back as the file reads. False when it failed.
bool reportEdit(const RuleFileSession::Result& result, const QString& updatedText,
                const std::function<void()>& showFileState);
// The check box of column 0 or 1 can be clicked, or is shown greyed.
void setCheckable(QTreeWidgetItem* item, bool checkable);

} // namespace RuleViewRows
