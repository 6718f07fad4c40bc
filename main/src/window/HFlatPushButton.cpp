#include "window/HFlatPushButton.h"

#include <QEvent>

HFlatPushButton::HFlatPushButton(QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
}

bool HFlatPushButton::event(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter)
        setFlat(false);
    else if (event->type() == QEvent::HoverLeave)
        setFlat(true);
    return QPushButton::event(event);
}
