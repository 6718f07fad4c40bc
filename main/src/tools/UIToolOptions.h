#pragma once

#include "tools/UIToolPanel.h"

// Tool 3: switches off the engine editor's game-pad control of the level viewport in the
// project's EditorPerProjectUserSettings.ini. The "Blueprint Assist" box has no effect.
class UIToolOptions : public UIToolPanel
{
    Q_OBJECT
public:
    explicit UIToolOptions(QWidget* parent = nullptr);
    ~UIToolOptions() override;

    void onGamepadCheckChanged(int state);

    class Impl;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Impl* d;
};
