#include "platform/StartupWarmUp.h"

#include <QFontMetrics>
#include <QImageReader>

StartupWarmUp::StartupWarmUp(const QFont& font, const QString& text, const QString& imageFile)
{
    // The font goes over as its description: a copy would share its private part, which the
    // GUI thread's copies fill in while they are used.
    const QString description = font.toString();
    m_done = std::async(std::launch::async, [description, text, imageFile] {
        // The plugins first: the GUI thread soon loads OpenGL, and both wait for the loader.
        if (!imageFile.isEmpty())
            QImageReader(imageFile).format();
        QFont copy(QString{});
        copy.fromString(description);
        QFontMetrics(copy).horizontalAdvance(text);
    });
}

StartupWarmUp::~StartupWarmUp()
{
    if (m_done.valid())
        m_done.wait();
}
