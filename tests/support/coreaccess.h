#pragma once

#include "app/clockcore.h"

// What a test does to the core that no window may: drive the alarm ticker by hand, second by
// second, and step the player as its own timer would.
struct CoreAccess {
    static AlarmTicker& ticker(ClockCore& core) { return *core.m_ticker; }
    static Player& player(ClockCore& core) { return core.m_player; }
};
