#pragma once

#include "platform/sleepinhibitor.h"
#include "platform/waketimer.h"

// Stand-ins for a service the program was given none of: the machine is never woken and
// never kept awake, and alarms ring all the same while it is awake.
class NullWakeTimer final : public WakeTimer {
public:
    bool arm(qint64) override { return false; }
    void disarm() override {}
};

class NullSleepInhibitor final : public SleepInhibitor {
public:
    void hold(const QString&) override {}
    void release() override {}
    bool isHeld() const override { return false; }
};
