#pragma once

#include "platform/clock.h"

#include <QObject>
#include <QTimer>

class AlarmListModel;
class AlarmTicker;
class SleepInhibitor;
class WakeTimer;

// Sees that the machine is awake for every alarm: the wake timer is kept set a minute
// before the next alarm is due, so the desktop and the sound server are back when the
// minute turns, and the machine is kept from sleeping from that wake-up, and from any
// alarm's firing, until the ringing ends. A wake-up that no ring follows within a couple of
// minutes lets the machine sleep again. On resume the ticker looks at the clock at once.
class WakeGuard : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kLeadSeconds = 60;
    static constexpr int kWakeHoldMs = 180000;  // the lead, and two minutes for the ring

    WakeGuard(const Clock& clock, const AlarmListModel& alarms, AlarmTicker& ticker,
              WakeTimer& timer, SleepInhibitor& inhibitor, QObject* parent = nullptr);

    // Sets the wake timer for the next alarm, or clears it when none is ever due.
    void rearm();
    // The epoch second the wake timer is set for, -1 when it is not.
    qint64 armedFor() const { return m_armedFor; }
    void setWakeHoldMs(int ms) { m_wakeHold.setInterval(ms); }

private:
    void onWake();
    void onRingingStarted();
    void onRingingEnded();
    void onResumed();
    void onWakeHoldOver();

    const Clock& m_clock;
    const AlarmListModel& m_alarms;
    AlarmTicker& m_ticker;
    WakeTimer& m_timer;
    SleepInhibitor& m_inhibitor;
    QTimer m_wakeHold;
    QTimer m_rearmSoon;  // many changes to the list in one go, one look at it
    bool m_ringing = false;
    qint64 m_armedFor = -1;
};
