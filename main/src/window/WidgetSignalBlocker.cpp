/*
 * Blocks the signals of a widget and all its descendants at construction, and unblocks them at
 * destruction; a null widget does nothing.
 */
#include "window/WidgetSignalBlocker.h"

#include <QWidget>

namespace {
void blockAll(QWidget* widget, bool block)
{
    if (!widget)
        return;
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->blockSignals(block);
    widget->blockSignals(block);
}
} // namespace

WidgetSignalBlocker::WidgetSignalBlocker(QWidget* widget)
    : m_widget(widget)
{
    blockAll(m_widget, true);
}

WidgetSignalBlocker::~WidgetSignalBlocker()
{
    blockAll(m_widget, false);
}
