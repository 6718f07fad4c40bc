/*
 * A module rules row that shows the name, checked when enabled is true.
 */
#include "editors/TreeItem_ModuleRulesR.h"

TreeItem_ModuleRulesR::TreeItem_ModuleRulesR(const QString& name, bool enabled)
    : QTreeWidgetItem(0)
    , name(name)
    , enabled(enabled)
{
    setText(0, name);
    setCheckState(0, enabled ? Qt::Checked : Qt::Unchecked);
}

TreeItem_ModuleRulesR::~TreeItem_ModuleRulesR() = default;
