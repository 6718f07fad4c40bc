#pragma once

#include "editors/UIItemColumnButton.h"

class ItemL_SourceDirectory;

// The button of a plugin folder row (one holding a "*.uplugin"): it reads the plugin descriptor
// into the row once per tree rebuild and, pressed, shows the plugin view for that row.
class UIItemColumnButton_Plugin : public UIItemColumnButton
{
public:
    UIItemColumnButton_Plugin(QWidget* parent, ItemL_SourceDirectory* folder, const QString& upluginPath);
    ~UIItemColumnButton_Plugin() override;

private:
    ItemL_SourceDirectory* m_folder; // not owned; goes with the same tree rebuild
};
