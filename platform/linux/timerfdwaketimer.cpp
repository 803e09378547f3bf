/*
 * Sets wake-up alarms: the first arm() opens a timerfd on CLOCK_REALTIME_ALARM and, if that is
 * refused with EPERM, starts the wake helper and keeps its socket instead. m_viaHelper then sends
 * set() and onReadable() down the helper's protocol rather than timerfd calls. A QSocketNotifier
 * on that descriptor calls onReadable(), which emits expired(). open() runs only once, and later
 * calls report its first outcome.
 */
#include "platform/linux/timerfdwaketimer.h"

#include "platform/linux/wakehelper.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

TimerfdWakeTimer::TimerfdWakeTimer(QObject* parent) : WakeTimer(parent) {}

// The notifier goes first so it stops watching the descriptor before that number is closed and can
// be reused.
TimerfdWakeTimer::~TimerfdWakeTimer() {
    m_notifier.reset();
    if (m_fd >= 0) {
        close(m_fd);
    }
}

QString TimerfdWakeTimer::enableHint() {
    return QStringLiteral(
               "Tivora cannot wake the computer for alarms: it needs the CAP_WAKE_ALARM "
               "capability, which the Debian package gives to its helper. To enable waking, "
               "install the package, or run: sudo setcap cap_wake_alarm+ep %1")
        .arg(QStringLiteral(TIVORA_INSTALLED_WAKE_HELPER));
}

bool TimerfdWakeTimer::open() {
    // A failed open is not retried, so the hint is printed once and each later arm() returns
    // false.
    if (m_opened) {
        return m_fd >= 0;
    }
    m_opened = true;
    m_fd = timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC | TFD_NONBLOCK);
    // Only a permission refusal tries the helper; any other error, such as a kernel without this
    // clock, goes straight to the message.
    if (m_fd < 0 && errno == EPERM) {
        m_fd = startWakeHelper(wakeHelperPath());
        m_viaHelper = m_fd >= 0;
    }
    if (m_fd < 0) {
        // errno here may come from startWakeHelper: EPERM if the helper was refused too, ENOENT if
        // there is no helper.
        const QString reason = errno == EPERM || errno == ENOENT
                                   ? enableHint()
                                   : QStringLiteral(
                                         "Tivora cannot wake the computer for alarms: this system "
                                         "has no clock that can wake it.");
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return false;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TimerfdWakeTimer::onReadable);
    return true;
}

bool TimerfdWakeTimer::arm(qint64 epochSecs) {
    // Zero would disarm it; a time long gone expires at once, as it should.
    return open() && set(std::max<qint64>(epochSecs, 1));
}

void TimerfdWakeTimer::disarm() {
    if (m_fd >= 0) {
        set(0);
    }
}

bool TimerfdWakeTimer::set(qint64 epochSecs) {
    if (m_viaHelper) {
        // The 8-byte expiry as the helper reads it; 0 disarms there as well.
        const WakeHelperExpiry at = epochSecs;
        return send(m_fd, &at, sizeof(at), MSG_NOSIGNAL) == sizeof(at);
    }
    itimerspec expiry{};
    expiry.it_value.tv_sec = static_cast<time_t>(epochSecs);
    // Disarmed as a relative zero: a shifted clock (libfaketime) would move an absolute one.
    return timerfd_settime(m_fd, epochSecs > 0 ? TFD_TIMER_ABSTIME : 0, &expiry, nullptr) == 0;
}

void TimerfdWakeTimer::onReadable() {
    if (m_viaHelper) {
        char byte = 0;
        const ssize_t got = recv(m_fd, &byte, 1, MSG_DONTWAIT);
        // A zero-length recv is end of stream; without disabling, the notifier would keep firing
        // on the closed socket.
        if (got == 0) {
            m_notifier->setEnabled(false);  // the helper has gone; waking with it
        } else if (got == 1 && byte == kWakeHelperExpired) {
            Q_EMIT expired();
        }
        return;
    }
    std::uint64_t expirations = 0;
    // Re-armed since it became readable, the read finds nothing: no expiry to report.
    if (read(m_fd, &expirations, sizeof(expirations)) == sizeof(expirations) && expirations > 0) {
        Q_EMIT expired();
    }
}
