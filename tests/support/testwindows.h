#pragma once

#include "alarms/alarmlistdlg.h"
#include "app/clockdlg.h"
#include "playlist/playlistdlg.h"
#include "support/fakeclock.h"
#include "support/fakeplayer.h"
#include "support/faketray.h"
#include "support/fakewake.h"

#include <QTemporaryDir>

// The windows as the widget tests open them, each with the state it shows, which the
// program's core holds for the real windows. The state is a base, so it is made before the
// window and outlives it.

namespace testwindows {

struct Core {
    ClockCore heldCore;
    Core(const QString& dataDir, const Clock& clock, FakePlayerFactory& players,
         RandomSource& random)
        : heldCore(ClockCoreEnvironment{dataDir, &clock, players.factory(), &random, {}, {}, {}}) {}
};

// The core a list window is opened on alone: its files in a directory of its own, its clock
// stopped at 12:34:56 UTC (a minute no test's alarm names, in any zone), fake wake-ups.
struct ListCore {
    QTemporaryDir heldDir;
    FakeClock heldClock{1'796'992'496'000};
    ClockCore heldCore;
    ListCore(MediaPlayerFactory factory, RandomSource& random)
        : heldCore(environment(heldDir.path(), heldClock, std::move(factory), random)) {}

    static ClockCoreEnvironment environment(const QString& dir, const Clock& clock,
                                            MediaPlayerFactory factory, RandomSource& random) {
        ClockCoreEnvironment env;
        env.dataDir = dir;
        env.clock = &clock;
        env.playerFactory = std::move(factory);
        env.random = &random;
        env.makeWakeTimer = [] { return std::make_unique<FakeWakeTimer>(); };
        env.makeSleepInhibitor = [] { return std::make_unique<FakeSleepInhibitor>(); };
        return env;
    }
};

struct AlarmCore {
    FakePlayerFactory heldPlayers;
    ScriptedRandom heldRandom{{0}};
};

}  // namespace testwindows

// The main window on the test's clock, players, random source and tray; `tray` points at the
// fake tray once the window has made it.
class TestClockWindow : private testwindows::Core, public CClockDlg {
public:
    TestClockWindow(const QString& dataDir, const Clock& clock, FakePlayerFactory& players,
                    RandomSource& random, FakeTray*& tray, bool trayAvailable = true)
        : Core(dataDir, clock, players, random),
          CClockDlg(heldCore, environment(tray, trayAvailable)) {}

private:
    static ClockDlgEnvironment environment(FakeTray*& tray, bool trayAvailable) {
        ClockDlgEnvironment env;
        env.makeTray = [&tray, trayAvailable] {
            auto made = std::make_unique<FakeTray>(trayAvailable);
            tray = made.get();
            return made;
        };
        return env;
    }
};

class TestPlayListWindow : private testwindows::ListCore, public CPlayListDlg {
public:
    TestPlayListWindow(MediaPlayerFactory factory, RandomSource& random)
        : ListCore(std::move(factory), random), CPlayListDlg(heldCore) {}
    void setDataDir(const QString& dir) { heldCore.playlist().setDataDir(dir); }
};

class TestAlarmListWindow : private testwindows::AlarmCore,
                            private testwindows::ListCore,
                            public CAlarmListDlg {
public:
    TestAlarmListWindow() : ListCore(heldPlayers.factory(), heldRandom), CAlarmListDlg(heldCore) {}
    void setDataDir(const QString& dir) { heldCore.alarms().setDataDir(dir); }
};
