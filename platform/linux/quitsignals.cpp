#include "platform/linux/quitsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; the handler may only write to it (a write is async-signal-safe).
int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int signalNumber) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a signal for the loop to read: nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void restoreDefaults() {
    for (const int s : kSignals) {
        std::signal(s, SIG_DFL);
    }
}

}  // namespace

bool QuitSignals::catchSignals() {
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Restarted, so that no read or poll elsewhere in the program sees EINTR for them.
    action.sa_flags = SA_RESTART;
    bool all = true;
    for (const int s : kSignals) {
        all = ::sigaction(s, &action, nullptr) == 0 && all;
    }
    return all;
}

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    if (g_pipe[0] < 0) {
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &QuitSignals::readPending);
}

QuitSignals::~QuitSignals() = default;

void QuitSignals::readPending() {
    unsigned char byte = 0;
    int first = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
        if (first == 0) {
            first = byte;
        }
    }
    if (first == 0 || m_told) {
        return;
    }
    m_told = true;
    restoreDefaults();
    Q_EMIT quitRequested(first);
}
