#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns SIGINT and SIGTERM (Ctrl+C in the terminal, a plain kill) into a call on the thread that
// made this object, from its event loop: the program can end the way closing its window does.
// The signal handler only writes one byte to a socket pair. A second such signal while the first
// is still waiting for the event loop ends the process at once, as without this object.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    // Puts the previous handlers back.
    ~TerminationSignals() override;

    // False when the handlers could not be installed (the signals then act as before).
    bool isInstalled() const { return installed; }

private:
    void onReadable();

    std::function<void(int signal)> onSignal;
    QSocketNotifier* notifier = nullptr;
    bool installed = false;
};
