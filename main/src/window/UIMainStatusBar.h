#pragma once

#include <QWidget>

// The message line at the bottom of the main window: an icon and a text that disappear again
// after the given time. Only the newest message is shown. It is also the sink of the core's
// status messages (StatusMessages.h) while it exists.
class UIMainStatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit UIMainStatusBar(QWidget* parent = nullptr);
    ~UIMainStatusBar() override;

    // Reach the one status line; without one (before the main window starts) they do nothing.
    // A time of zero or less keeps the message until the next one.
    static void showInfo(const QString& text, int msec);
    static void showWarning(const QString& text, int msec);
    static void showError(const QString& text, int msec);

protected:
    // Keeps the text's height fitting its font when the font or the style sheet changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Impl;
    Impl* d;
};

// Set by the constructor; cleared again when that status line goes away.
extern UIMainStatusBar* statusBarInstance;
