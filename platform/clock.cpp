#include "platform/clock.h"

#include <QDateTime>

#include <ctime>

qint64 SystemClock::nowMs() const {
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 SystemClock::monotonicMs() const {
    // CLOCK_MONOTONIC rather than CLOCK_BOOTTIME: it does not count the time asleep.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
