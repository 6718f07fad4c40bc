#pragma once

#include <QFont>
#include <QString>

#include <future>

// Does, in a thread of its own, the set-up Qt would otherwise do on the GUI thread the first time
// a window sets a text, measures it or reads an image: the session-bus connection of X11
// accessibility, fontconfig and the font database, the fallback fonts of the scripts in a text
// for a font, and the image-format plugins. Qt keeps these for every thread under its own locks,
// so widgets built meanwhile find them ready; the font engines themselves are per thread and are
// not shared. The destructor waits for the thread.
class StartupWarmUp
{
public:
    StartupWarmUp(const QFont& font, const QString& text, const QString& imageFile);
    ~StartupWarmUp();

    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

private:
    std::future<void> m_done;
};
