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

// Progress of work that can take longer than a moment: shown as information (the first call of
// a piece of work with first set, then at most every 100 ms), and the event loop turns once
// without user input, so the window repaints while nothing else can start.
void statusProgress(const QString& text, bool first = false);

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
