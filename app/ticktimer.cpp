#include "app/ticktimer.h"

namespace {
// Past the second, so the tick never reads the second before: the timer runs on the
// monotonic clock, which NTP's slewing lets drift from the wall clock by half a millisecond a
// second at most. Every millisecond more is a millisecond later that an alarm sounds.
constexpr int kLateMs = 1;
}  // namespace

TickTimer::TickTimer(const Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TickTimer::fire);
}

int TickTimer::delayToNextTick(qint64 nowMs) {
    const int intoSecond = static_cast<int>(((nowMs % 1000) + 1000) % 1000);
    int delay = 1000 - intoSecond + kLateMs;
    if (delay > 1000) {
        delay -= 1000;  // already just past the turn: the next one is under a second away
    }
    return delay;
}

void TickTimer::start() {
    m_timer.start(delayToNextTick(m_clock.nowMs()));
}

void TickTimer::fire() {
    // Re-armed before the work, so a slow tick does not push the next one back.
    m_timer.start(delayToNextTick(m_clock.nowMs()));
    Q_EMIT tick();
}
