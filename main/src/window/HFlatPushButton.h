#pragma once

#include <QPushButton>

// A flat button that is raised while the mouse is over it.
class HFlatPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit HFlatPushButton(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};
