/*
 * show and hide only forward to QWidget, so the panels do their own work in showEvent overrides.
 */
#include "tools/UIToolPanel.h"

UIToolPanel::UIToolPanel(QWidget* parent)
    : QWidget(parent)
{
}

void UIToolPanel::show()
{
    QWidget::show();
}

void UIToolPanel::hide()
{
    QWidget::hide();
}
