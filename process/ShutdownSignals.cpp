/*
 * Carries signals from the handler to the event loop over a socket pair: onSignal() writes the
 * signal's number as one byte, and the notifier's slot reads it and emits reloadRequested() or
 * terminationRequested(). The write end is a global, which is why only one object may exist at a
 * time.
 */
#include "process/ShutdownSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end of the pipe from the signal handler to the event loop; a signal handler can
// reach nothing else safely.
int g_signalWriteFd = -1;

void onSignal(int signal)
{
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalWriteFd, &byte, 1);
}

} // namespace

ShutdownSignals::ShutdownSignals(HangUp hangUp, QObject* parent)
    : QObject(parent)
    , m_hangUp(hangUp)
{
    int fds[2];
    // Without the pair no handler is installed, and the signals keep the effect they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return;
    g_signalWriteFd = fds[0];
    m_notifier = new QSocketNotifier(fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // One byte per call; with more waiting, the notifier fires again.
        if (::read(int(m_notifier->socket()), &byte, 1) != 1)
            return;
        if (byte == SIGHUP && m_hangUp == HangUp::Reloads)
            Q_EMIT reloadRequested();
        else
            Q_EMIT terminationRequested();
    });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

ShutdownSignals::~ShutdownSignals()
{
    // The default handling comes back first, so that no handler writes to a closed descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    if (m_notifier) {
        ::close(int(m_notifier->socket()));
        ::close(g_signalWriteFd);
        g_signalWriteFd = -1;
    }
}
