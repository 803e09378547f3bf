#pragma once

#include "platform/clock.h"

#include <QObject>
#include <QTimer>

// The program's one clock: a tick once a second, a few milliseconds after the wall clock's
// second turns, so the minute change is seen at once rather than up to a second late.
class TickTimer : public QObject {
    Q_OBJECT
public:
    explicit TickTimer(const Clock& clock, QObject* parent = nullptr);
    void start();

    // Delay from `nowMs` to the next tick.
    static int delayToNextTick(qint64 nowMs);

Q_SIGNALS:
    void tick();

private:
    void fire();

    const Clock& m_clock;
    QTimer m_timer;
};
