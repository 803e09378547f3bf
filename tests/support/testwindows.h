#pragma once

#include "alarms/alarmlistdlg.h"
#include "app/clockdlg.h"
#include "app/composition.h"
#include "app/desktopshell.h"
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

// Every service a fake, or none: no window test wakes the machine, takes a lock on the
// system bus, posts to the desktop or changes the volume of a real output.
inline ClockServices services(const QString& dataDir, const Clock& clock,
                              MediaPlayerFactory factory, RandomSource& random) {
    ClockServices made;
    made.dataDir = dataDir;
    made.clock = &clock;
    made.playerFactory = std::move(factory);
    made.random = &random;
    made.makeWakeTimer = [] { return std::make_unique<FakeWakeTimer>(); };
    made.makeSleepInhibitor = [] { return std::make_unique<FakeSleepInhibitor>(); };
    return made;
}

// The same with a fake notification area, which `tray` points to once it is made.
inline ClockServices services(const QString& dataDir, const Clock& clock,
                              FakePlayerFactory& players, RandomSource& random, FakeTray*& tray,
                              bool trayAvailable) {
    ClockServices made = services(dataDir, clock, players.factory(), random);
    made.makeTray = [&tray, trayAvailable] {
        auto fake = std::make_unique<FakeTray>(trayAvailable);
        tray = fake.get();
        return fake;
    };
    return made;
}

struct Core {
    ClockServices heldServices;
    ClockCore heldCore;
    Core(ClockServices services) : heldServices(std::move(services)), heldCore(heldServices) {}
};

// The core a list window is opened on alone: its files in a directory of its own, its clock
// stopped at 12:34:56 UTC (a minute no test's alarm names, in any zone), fake wake-ups.
struct ListCore {
    QTemporaryDir heldDir;
    FakeClock heldClock{1'796'992'496'000};
    ClockCore heldCore;
    ListCore(MediaPlayerFactory factory, RandomSource& random)
        : heldCore(services(heldDir.path(), heldClock, std::move(factory), random)) {}
};

struct AlarmCore {
    FakePlayerFactory heldPlayers;
    ScriptedRandom heldRandom{{0}};
};

}  // namespace testwindows

// The main window on the test's clock, players, random source and tray, with the desktop
// shell beside it as the program has it; `tray` points at the fake tray once the shell has
// made it.
class TestClockWindow : private testwindows::Core, public CClockDlg {
public:
    TestClockWindow(const QString& dataDir, const Clock& clock, FakePlayerFactory& players,
                    RandomSource& random, FakeTray*& tray, bool trayAvailable = true)
        : Core(testwindows::services(dataDir, clock, players, random, tray, trayAvailable)),
          CClockDlg(heldCore),
          m_shell(heldCore, heldServices) {
        connectShell(m_shell, *this);
    }
    DesktopShell& shell() { return m_shell; }

private:
    DesktopShell m_shell;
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
