#pragma once

#include <QString>
#include <QTreeWidgetItem>

// One dependency row of the module rules view: the name with its check box.
class TreeItem_ModuleRulesR : public QTreeWidgetItem
{
public:
    TreeItem_ModuleRulesR(const QString& name, bool enabled);
    ~TreeItem_ModuleRulesR() override;

    QString name;
    bool enabled = false; // the check state last seen (true: not unchecked)
};
