#pragma once

#include <QtGlobal>

// Wall clock, so tests and soaks can run days of ticks in a moment.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;  // milliseconds since the epoch
};

class SystemClock final : public Clock {
public:
    qint64 nowMs() const override;
};
