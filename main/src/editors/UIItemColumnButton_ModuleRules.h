#pragma once

#include "editors/UIItemColumnButton.h"

class ItemL_SourceDirectory;

// The button of a module folder row (one holding a "*.Build.cs"): it records the rule file's
// path in the row and, pressed, shows the module rules view for that row.
class UIItemColumnButton_ModuleRules : public UIItemColumnButton
{
public:
    UIItemColumnButton_ModuleRules(QWidget* parent, ItemL_SourceDirectory* folder, const QString& buildCsPath);
    ~UIItemColumnButton_ModuleRules() override;

private:
    ItemL_SourceDirectory* m_folder; // not owned; goes with the same tree rebuild
};
