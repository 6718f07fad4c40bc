#pragma once

#include <QWidget>

// The message line at the bottom of the main window: an icon and a text. Information disappears
// again after the given time; a warning or an error stays until the user's next key or click in
// the window, or the next message. A click on the text shows it whole in a box. Only the newest
// message is shown. It is also the sink of the core's status messages (StatusMessages.h) while it
// exists.
class UIMainStatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit UIMainStatusBar(QWidget* parent = nullptr);
    ~UIMainStatusBar() override;

    // Reach the one status line; without one (before the main window starts) they do nothing.
    // Information stays for the time given, or with zero or less until the next message;
    // warnings and errors stay until the next action or message, whatever the time.
    static void showInfo(const QString& text, int msec);
    static void showWarning(const QString& text, int msec);
    static void showError(const QString& text, int msec);

protected:
    // Keeps the text's height fitting its font when the font or the style sheet changes, opens
    // the text in a box on a click, and ends a kept message at the user's next action.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Impl;
    Impl* d;
};

// Set by the constructor; cleared again when that status line goes away.
extern UIMainStatusBar* statusBarInstance;
