#include "platform/StartupWarmUp.h"

#include <QDBusConnection>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>

#include <system_error>

StartupWarmUp::StartupWarmUp(const QFont& font, const QString& text, const QString& imageFile)
{
    // On X11 Qt's accessibility connects to the session bus the first time a widget gets a text,
    // and the widget waits for it; with no bus running that means starting one, which takes
    // milliseconds. The connection is made once per process and kept, whichever thread asks.
    const bool sessionBus = QGuiApplication::platformName() == QLatin1String("xcb");
    // The font goes over as its description: a copy would share its private part, which the
    // GUI thread's copies fill in while they are used.
    const QString description = font.toString();
    const auto work = [sessionBus, description, text, imageFile] {
        if (sessionBus)
            QDBusConnection::sessionBus();
        if (!imageFile.isEmpty())
            QImageReader(imageFile).format();
        QFont copy(QString{});
        copy.fromString(description);
        QFontMetrics(copy).horizontalAdvance(text);
    };
    try {
        m_done = std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        // No thread to be had: the GUI thread does all this itself as it goes.
    }
}

StartupWarmUp::~StartupWarmUp()
{
    wait();
}

void StartupWarmUp::wait()
{
    if (m_done.valid())
        m_done.wait();
}
