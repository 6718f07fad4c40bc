/*
 * Routes status messages from any thread to the GUI thread, where each is handed to the active
 * captures and then to the plugged-in sink, or to the debug log when there is none. Progress texts
 * are throttled to one per 50 ms and dropped when an outcome was posted after they were made,
 * judged by a counter only the GUI thread increments. StatusCapture objects form a stack linked
 * through outer, topped by innermostCapture.
 */
#include "core/StatusMessages.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <atomic>
#include <chrono>

// Declared ahead so post can call it; StatusCapture befriends it to write problem.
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
    // Without an application object every caller counts as the GUI thread and posts directly.
    return app && QThread::currentThread() != app->thread();
}

void post(EStatusLevel level, const QString& text, int msec)
{
    // Work running in a pool thread reports through the GUI thread, which owns the status line.
    if (offGuiThread()) {
        // Re-runs the same call on the application's thread; the lambda holds its own copy of the
        // text.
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

namespace {
// Counts the outcomes posted; a progress text carries the count of when it was made.
std::atomic<quint64> outcomesPosted{0};

void postProgress(const QString& text, quint64 outcomesBefore)
{
    if (offGuiThread()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(),
                                  [text, outcomesBefore] { postProgress(text, outcomesBefore); }, Qt::QueuedConnection);
        return;
    }
    // Example: made when the count was 3, queued, then an outcome raised it to 4, so this text is
    // dropped.
    if (outcomesPosted.load() != outcomesBefore)
        return; // its work has ended meanwhile
    post(EStatusLevel::Info, text, 5000);
}
} // namespace

void statusProgress(const QString& text, bool first)
{
    const quint64 outcomesBefore = outcomesPosted.load();
    static std::atomic<qint64> lastShown{0}; // 0: none shown yet
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    qint64 last = lastShown.load();
    // Example: last shown at 1000 ms, a call at 1030 is skipped, one at 1060 passes; first
    // bypasses the wait.
    if (!first && last != 0 && now - last < 50)
        return;
    if (!lastShown.compare_exchange_strong(last, now) && !first)
        return; // another thread showed one just now
    postProgress(text, outcomesBefore);
}

void statusOutcome(EStatusLevel level, const QString& text, int msec)
{
    if (offGuiThread()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [level, text, msec] { statusOutcome(level, text, msec); },
                                  Qt::QueuedConnection);
        return;
    }
    // Raised before posting, so progress queued earlier sees a changed count and is dropped.
    ++outcomesPosted;
    post(level, text, msec);
}

void postToCaptures(EStatusLevel level, const QString& text)
{
    if (level == EStatusLevel::Info)
        return;
    // Walks outward, so every nested capture keeps the same problem.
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
