/*
 * A small row widget that keeps a name and a flat button from its form; setButton gives the button
 * an icon and a click action.
 */
#include "editors/UIItemColumnButton.h"
#include "ui_UIItemColumnButton.h"

#include "core/Connect.h"

UIItemColumnButton::UIItemColumnButton(const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , ui(new Ui::UIItemPluginSelect)
{
    ui->setupUi(this);
}

UIItemColumnButton::~UIItemColumnButton()
{
    delete ui;
}

void UIItemColumnButton::setButton(const QIcon& icon, const std::function<void()>& action)
{
    ui->pushButton->setIcon(icon);
    // The action is copied into the lambda, so it stays valid after the caller's copy is gone.
    onClicked(ui->pushButton, [action](bool) { action(); });
}

HFlatPushButton* UIItemColumnButton::pushButton() const
{
    return ui->pushButton;
}
