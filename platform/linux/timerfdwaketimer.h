#pragma once

#include "platform/waketimer.h"

#include <memory>

class QSocketNotifier;

// A timerfd on CLOCK_REALTIME_ALARM with an absolute expiry. Setting one takes
// CAP_WAKE_ALARM; without it, the small helper installed with the program, which alone
// holds that capability, sets it on the program's behalf. Where neither may, the user is
// told once on standard error how to enable waking, and arm() returns false.
class TimerfdWakeTimer final : public WakeTimer {
    Q_OBJECT
public:
    explicit TimerfdWakeTimer(QObject* parent = nullptr);
    ~TimerfdWakeTimer() override;

    bool arm(qint64 epochSecs) override;
    void disarm() override;

    // The words the user reads when waking is not allowed; the README uses them too.
    static QString enableHint();

private:
    bool open();
    bool set(qint64 epochSecs);
    void onReadable();

    int m_fd = -1;  // the timer itself, or the socket to the helper
    bool m_viaHelper = false;
    bool m_opened = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
