#pragma once

#include <functional>
#include <QString>

// The core reports to the user through these; the status line plugs itself in as the sink,
// and tests plug in a recorder. Without a sink, messages go to the debug log.
enum class EStatusLevel { Info, Warning, Error };

using StatusSink = std::function<void(EStatusLevel level, const QString& text, int msec)>;

void setStatusSink(StatusSink sink);
void statusInfo(const QString& text, int msec = 5000);
void statusWarning(const QString& text, int msec = 5000);
void statusError(const QString& text, int msec = 5000);

// Progress of work that can take longer than a moment, from any thread: shown as information at
// once with first set, else at most every 50 ms. A progress text that comes after an outcome was
// posted (queued from a worker, or late) is dropped: it never covers how the work ended.
void statusProgress(const QString& text, bool first = false);

// How an operation that may have shown progress ended (done, done with a note, or refused with
// the reason): shown like the other messages, and no earlier progress text replaces it.
void statusOutcome(EStatusLevel level, const QString& text, int msec = 5000);

// Keeps the warnings and errors posted while it lives (they still reach the sink), so a dialog
// that ran an operation can show beside its field why the operation refused. Nests.
class StatusCapture
{
public:
    StatusCapture();
    ~StatusCapture();
    StatusCapture(const StatusCapture&) = delete;
    StatusCapture& operator=(const StatusCapture&) = delete;

    // The last warning or error posted meanwhile; empty when there was none.
    QString lastProblem() const { return problem; }

private:
    friend void postToCaptures(EStatusLevel level, const QString& text);
    StatusCapture* outer;
    QString problem;
};
