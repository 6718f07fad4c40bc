#include "core/StatusMessages.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

void postToCaptures(EStatusLevel level, const QString& text);

namespace {
StatusCapture* innermostCapture = nullptr;

StatusSink& sink()
{
    static StatusSink s;
    return s;
}

bool offGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() != app->thread();
}

void post(EStatusLevel level, const QString& text, int msec)
{
    // Work running in a pool thread reports through the GUI thread, which owns the status line.
    if (offGuiThread()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [level, text, msec] { post(level, text, msec); },
                                  Qt::QueuedConnection);
        return;
    }
    postToCaptures(level, text);
    if (sink())
        sink()(level, text, msec);
    else
        qDebug().noquote() << "status:" << text;
}
} // namespace

void setStatusSink(StatusSink s) { sink() = std::move(s); }
void statusInfo(const QString& text, int msec) { post(EStatusLevel::Info, text, msec); }
void statusWarning(const QString& text, int msec) { post(EStatusLevel::Warning, text, msec); }
void statusError(const QString& text, int msec) { post(EStatusLevel::Error, text, msec); }

void statusProgress(const QString& text, bool first)
{
    if (offGuiThread())
        return; // the GUI thread shows the progress of work it waits for

    static QElapsedTimer sinceLast;
    if (!first && sinceLast.isValid() && sinceLast.elapsed() < 100)
        return;
    sinceLast.start();
    post(EStatusLevel::Info, text, 5000);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void postToCaptures(EStatusLevel level, const QString& text)
{
    if (level == EStatusLevel::Info)
        return;
    for (StatusCapture* capture = innermostCapture; capture; capture = capture->outer)
        capture->problem = text;
}

StatusCapture::StatusCapture()
    : outer(innermostCapture)
{
    innermostCapture = this;
}

StatusCapture::~StatusCapture()
{
    // Captures end in the reverse order of their start, as scopes do.
    innermostCapture = outer;
}
