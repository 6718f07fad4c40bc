#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// [0] written by the handler, [1] read on the event loop's thread.
int signalPipe[2] = {-1, -1};
// The signal number the event loop has not taken yet; 0 when none waits.
volatile std::sig_atomic_t waiting = 0;
struct sigaction previousInt;
struct sigaction previousTerm;

void onSignalCaught(int signal)
{
    // A second signal while the first waits: the loop does not turn, so end as the default does.
    if (waiting != 0) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    waiting = signal;
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
    errno = saved;
}

bool install(int signal, struct sigaction* previous)
{
    struct sigaction action = {};
    action.sa_handler = onSignalCaught;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(signal, &action, previous) == 0;
}
} // namespace

TerminationSignals::TerminationSignals(std::function<void(int signal)> onSignal, QObject* parent)
    : QObject(parent)
    , onSignal(std::move(onSignal))
{
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { onReadable(); });
    installed = install(SIGINT, &previousInt) && install(SIGTERM, &previousTerm);
}

TerminationSignals::~TerminationSignals()
{
    if (installed) {
        ::sigaction(SIGINT, &previousInt, nullptr);
        ::sigaction(SIGTERM, &previousTerm, nullptr);
    }
    if (signalPipe[0] >= 0) {
        delete notifier;
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
    waiting = 0;
}

void TerminationSignals::onReadable()
{
    char bytes[16];
    int signal = 0;
    ssize_t count;
    while ((count = ::read(signalPipe[1], bytes, sizeof bytes)) > 0)
        signal = bytes[count - 1];
    if (signal == 0)
        return;
    // Taken: a later signal is handled the same way again.
    waiting = 0;
    if (onSignal)
        onSignal(signal);
}

#else

TerminationSignals::TerminationSignals(std::function<void(int signal)> onSignal, QObject* parent)
    : QObject(parent)
    , onSignal(std::move(onSignal))
{
}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::onReadable() {}

#endif
