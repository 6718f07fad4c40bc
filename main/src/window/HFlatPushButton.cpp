/*
 * A flat push button that is raised while hovered and can draw its text cut short to fit less
 * width than it asks for. setElidable lets a layout shrink the button, and minimumSizeHint lets it
 * go down to just an ellipsis. shownText works out the visible text from the present width.
 * paintEvent draws that text, and event shows the full text as a tooltip when it is cut and no
 * tooltip was set.
 */
#include "window/HFlatPushButton.h"

#include <QEvent>
#include <QHelpEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>

namespace {
const QString ellipsis = QStringLiteral("…");
}

HFlatPushButton::HFlatPushButton(QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
}

void HFlatPushButton::setElidable(bool on)
{
    elidable = on;
    // A push button never gets less than it asks for unless its policy lets it shrink.
    QSizePolicy policy = sizePolicy();
    // Preferred lets a layout give less than the size hint, down to minimumSizeHint, while Minimum
    // keeps at least the hint.
    policy.setHorizontalPolicy(on ? QSizePolicy::Preferred : QSizePolicy::Minimum);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

int HFlatPushButton::textWidth(const QString& text) const
{
    return fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

QString HFlatPushButton::shownText() const
{
    if (!elidable)
        return text();
    // The room for the text: the width less what the button adds around its text.
    const int room = width() - (sizeHint().width() - textWidth(text()));
    // Example: a sizeHint of 120 pixels with 80 pixels of text means 40 pixels of padding, so at a
    // width of 90 the text gets 50 pixels and is elided.
    if (room >= textWidth(text()))
        return text();
    const QString cut = fontMetrics().elidedText(text(), Qt::ElideRight, room);
    // An empty result from elidedText is replaced by the ellipsis alone, so something is always
    // drawn.
    return cut.isEmpty() ? ellipsis : cut;
}

QSize HFlatPushButton::minimumSizeHint() const
{
    QSize size = QPushButton::minimumSizeHint();
    // The button may shrink to its padding plus one ellipsis, but never above the base class's own
    // minimum.
    if (elidable && !text().isEmpty())
        size.setWidth(qMin(size.width(), sizeHint().width() - textWidth(text()) + textWidth(ellipsis)));
    return size;
}

bool HFlatPushButton::event(QEvent* event)
{
    // Hover flips the flat state on each enter and leave, which gives the raised look.
    if (event->type() == QEvent::HoverEnter) {
        setFlat(false);
    } else if (event->type() == QEvent::HoverLeave) {
        setFlat(true);
    } else if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && shownText() != text()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QPushButton::event(event);
}

void HFlatPushButton::paintEvent(QPaintEvent* event)
{
    if (!elidable) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownText();
    painter.drawControl(QStyle::CE_PushButton, option);
}
