#pragma once

#include "platform/sleepinhibitor.h"

#include <memory>

// logind's inhibitor locks on the system bus, "sleep:idle" and "handle-lid-switch" in mode
// "block", held and released together, and its PrepareForSleep(false) as the resume. Where there is
// no system bus or no logind, holding does nothing and no resume is told.
std::unique_ptr<SleepInhibitor> makeLogindInhibitor();
