#pragma once

#include <QTreeWidgetItem>

// Common base of the program's tree rows.
class HTreeWidgetItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
};
