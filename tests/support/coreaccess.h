#pragma once

#include "app/clockcore.h"
#include "support/fakeclock.h"

// What a test does to the core that no window may: drive the alarm ticker by hand, second by
// second, and step the player as its own timer would.
struct CoreAccess {
    static AlarmTicker& ticker(ClockCore& core) { return *core.m_ticker; }
    static Player& player(ClockCore& core) { return core.m_player; }
    // The second before `ms` and the second at it, as the tick timer gives them when the clock
    // reaches `ms`: an alarm due then rings.
    static void tickTo(ClockCore& core, FakeClock& clock, qint64 ms) {
        ticker(core).tick();
        clock.set(ms);
        ticker(core).tick();
    }
};
