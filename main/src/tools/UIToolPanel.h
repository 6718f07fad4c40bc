#pragma once

#include "tools/IToolView.h"

#include <QWidget>

// Base of the four tool panels: a plain widget whose show and hide are the widget's own.
class UIToolPanel : public QWidget, public IToolView
{
public:
    explicit UIToolPanel(QWidget* parent = nullptr);

    void show() override;
    void hide() override;
};
