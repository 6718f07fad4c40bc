#pragma once

class QWidget;

// Blocks the signals of a widget and of all its child widgets while it lives. At its end it
// unblocks them all, also those that were blocked before.
class WidgetSignalBlocker
{
public:
    explicit WidgetSignalBlocker(QWidget* widget);
    ~WidgetSignalBlocker();
    WidgetSignalBlocker(const WidgetSignalBlocker&) = delete;
    WidgetSignalBlocker& operator=(const WidgetSignalBlocker&) = delete;

private:
    QWidget* m_widget;
};
