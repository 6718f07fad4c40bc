#pragma once

#include <QWidget>

namespace Ui {
class UIItemLabelClick;
}

// The two plugin-preset links on the "Plugins" row of the project descriptor view: save the
// project's plugin list as the preset, or load the preset into the project.
class UIItemLabelClick : public QWidget
{
    Q_OBJECT
public:
    explicit UIItemLabelClick(QWidget* parent = nullptr);
    ~UIItemLabelClick() override;

private:
    Ui::UIItemLabelClick* ui;
};
