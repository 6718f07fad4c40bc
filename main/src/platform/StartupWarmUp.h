#pragma once

#include <QFont>
#include <QString>

#include <future>

// Does, in a thread of its own, the set-up Qt would otherwise do on the GUI thread the first time
// a window sets a text, measures it or reads an image: the session-bus connection of X11
// accessibility, fontconfig and the font database, the fallback fonts of the scripts in a text
// for a font, and the image-format plugins. Qt keeps these for every thread under its own locks,
// so widgets built meanwhile find them ready; the font engines themselves are per thread and are
// not shared.
class StartupWarmUp
{
public:
    StartupWarmUp(const QFont& font, const QString& text, const QString& imageFile);
    // Waits for the thread.
    ~StartupWarmUp();

    // Waits for the thread. Call it before the event loop runs: the loop may change the screens
    // and fonts the thread reads.
    void wait();

    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

private:
    std::future<void> m_done;
};
