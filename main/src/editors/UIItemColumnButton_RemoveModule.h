#pragma once

#include "editors/UIItemColumnButton.h"

class QTreeWidgetItem;

// The button of a dependency row of the module rules view. Removing a dependency is not there
// yet: pressed, it only says so on the status line.
class UIItemColumnButton_RemoveModule : public UIItemColumnButton
{
public:
    UIItemColumnButton_RemoveModule(QWidget* parent, QTreeWidgetItem* row);
    ~UIItemColumnButton_RemoveModule() override;

    QTreeWidgetItem* row() const { return m_row; }

private:
    QTreeWidgetItem* m_row; // not owned
};
