#pragma once

#include <QColor>
#include <QTreeWidgetItem>

struct PathColorEntry;

// A row of the folder-colour lists: the text with its check box in column 0, an opaque colour
// shown by the ColorButtonColumn of column 1.
class TreeItemColor : public QTreeWidgetItem
{
public:
    explicit TreeItemColor(const PathColorEntry& entry);

    QColor color;
};
