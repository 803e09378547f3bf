#pragma once

#include <QtGlobal>

// Wall clock, so tests and soaks can run days of ticks in a moment.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;  // milliseconds since the epoch
    // Milliseconds from an arbitrary start; never steps, and stands still while the machine
    // sleeps, so a wall clock that moved more than this did was changed or slept through.
    virtual qint64 monotonicMs() const = 0;
};

class SystemClock final : public Clock {
public:
    qint64 nowMs() const override;
    qint64 monotonicMs() const override;
};
