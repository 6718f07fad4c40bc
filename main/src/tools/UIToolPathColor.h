#pragma once

#include "tools/UIToolPanel.h"

// Tool 0: folder-colour rules (kept in the setting "pathColor") turned into the section
// "PathColor" of the project's EditorPerProjectUserSettings.ini, with a target list that loads
// and saves that section or the project's presets.
class UIToolPathColor : public UIToolPanel
{
    Q_OBJECT
public:
    explicit UIToolPathColor(QWidget* parent = nullptr);
    ~UIToolPathColor() override;

    class Impl;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Impl* d;
};
