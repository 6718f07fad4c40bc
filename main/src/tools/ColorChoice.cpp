/*
 * One process-wide handler lives in a function-local static; chooseColor calls it when it is set
 * and otherwise opens QColorDialog.
 */
#include "tools/ColorChoice.h"

#include <QColorDialog>

namespace {
ColorChoiceHandler& handler()
{
    static ColorChoiceHandler h;
    return h;
}
} // namespace

ColorChoiceHandler setColorChoiceHandler(ColorChoiceHandler h)
{
    ColorChoiceHandler old = handler();
    handler() = std::move(h);
    return old;
}

QColor chooseColor(QWidget* parent, const QColor& initial, const QString& title)
{
    if (handler())
        return handler()(parent, initial, title);
    return QColorDialog::getColor(initial, parent, title);
}
