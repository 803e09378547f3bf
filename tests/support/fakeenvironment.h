#pragma once

#include "app/clockdlg.h"
#include "support/fakeplayer.h"
#include "support/faketray.h"

// What the widget tests open the main window with: their own clock, players, random source
// and tray, whose fake `tray` points at once the window has made it.
inline ClockDlgEnvironment fakeEnvironment(const QString& dataDir, const Clock& clock,
                                           FakePlayerFactory& players, RandomSource& random,
                                           FakeTray*& tray, bool trayAvailable = true) {
    ClockDlgEnvironment env;
    env.dataDir = dataDir;
    env.clock = &clock;
    env.playerFactory = players.factory();
    env.random = &random;
    env.makeTray = [&tray, trayAvailable] {
        auto made = std::make_unique<FakeTray>(trayAvailable);
        tray = made.get();
        return made;
    };
    return env;
}
