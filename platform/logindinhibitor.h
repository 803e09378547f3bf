#pragma once

#include "platform/sleepinhibitor.h"

#include <memory>

// logind's inhibitor lock ("sleep:idle", mode "block") on the system bus, and its
// PrepareForSleep(false) as the resume. Where there is no system bus or no logind, holding
// does nothing and no resume is told.
std::unique_ptr<SleepInhibitor> makeLogindInhibitor();
