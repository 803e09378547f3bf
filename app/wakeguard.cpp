/*
 * Keeps the wake timer set for the next due alarm and holds off sleep from a wake-up or a ring
 * until the ring ends or the wake hold runs out. List edits only start a zero-interval timer, so a
 * burst of edits ends in one rearm from the event loop; clock changes, resume, wake-ups and rings
 * call rearm at once.
 */
#include "app/wakeguard.h"

#include "alarms/alarmlistmodel.h"
#include "alarms/alarmschedule.h"
#include "app/alarmticker.h"
#include "platform/sleepinhibitor.h"
#include "platform/waketimer.h"

WakeGuard::WakeGuard(const Clock& clock, const AlarmListModel& alarms, AlarmTicker& ticker,
                     WakeTimer& timer, SleepInhibitor& inhibitor, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_alarms(alarms),
      m_ticker(ticker),
      m_timer(timer),
      m_inhibitor(inhibitor) {
    m_wakeHold.setSingleShot(true);
    m_wakeHold.setInterval(kWakeHoldMs);
    connect(&m_wakeHold, &QTimer::timeout, this, &WakeGuard::onWakeHoldOver);
    m_rearmSoon.setSingleShot(true);
    m_rearmSoon.setInterval(0);
    connect(&m_rearmSoon, &QTimer::timeout, this, &WakeGuard::rearm);
    const auto listChanged = [this] { m_rearmSoon.start(); };
    connect(&m_alarms, &QAbstractItemModel::rowsInserted, this, listChanged);
    connect(&m_alarms, &QAbstractItemModel::rowsRemoved, this, listChanged);
    connect(&m_alarms, &QAbstractItemModel::modelReset, this, listChanged);
    connect(&m_alarms, &QAbstractItemModel::dataChanged, this, listChanged);
    connect(&m_alarms, &QAbstractItemModel::layoutChanged, this, listChanged);
    connect(&m_timer, &WakeTimer::expired, this, &WakeGuard::onWake);
    connect(&m_ticker, &AlarmTicker::ringingStarted, this, &WakeGuard::onRingingStarted);
    connect(&m_ticker, &AlarmTicker::ringingEnded, this, &WakeGuard::onRingingEnded);
    connect(&m_ticker, &AlarmTicker::clockChanged, this, &WakeGuard::rearm);
    connect(&m_inhibitor, &SleepInhibitor::resumed, this, &WakeGuard::onResumed);
    m_rearmSoon.start();
}

void WakeGuard::rearm() {
    m_rearmSoon.stop();
    const qint64 now = m_clock.nowMs() / 1000;
    const qint64 due = nextAlarmDue(m_alarms, now);
    if (due < 0) {
        if (m_armedFor != -1) {
            m_timer.disarm();
            m_armedFor = -1;
        }
        return;
    }
    // Inside the last minute, a sleep now is woken from at the minute itself.
    const qint64 at = due - kLeadSeconds > now ? due - kLeadSeconds : due;
    // Arming is skipped when the time is unchanged, so list edits that leave the next alarm alone
    // make no call to the wake timer.
    if (at != m_armedFor) {
        m_armedFor = at;
        m_timer.arm(at);
    }
}

void WakeGuard::onWake() {
    m_armedFor = -1;  // spent: the same time must be set again should the clock go back
    // While ringing, the hold taken in onRingingStarted is kept until the ring ends, so no timed
    // hold is started.
    if (!m_ringing) {
        m_inhibitor.hold(QStringLiteral("An alarm is due"));
        m_wakeHold.start();
    }
    rearm();
}

void WakeGuard::onRingingStarted() {
    m_ringing = true;
    m_wakeHold.stop();
    m_inhibitor.hold(QStringLiteral("An alarm is ringing"));
    rearm();
}

void WakeGuard::onRingingEnded() {
    m_ringing = false;
    m_inhibitor.release();
}

void WakeGuard::onWakeHoldOver() {
    if (!m_ringing) {
        m_inhibitor.release();
    }
}

void WakeGuard::onResumed() {
    m_ticker.checkNow();
    rearm();
}
