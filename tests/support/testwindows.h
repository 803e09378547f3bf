#pragma once

#include "alarms/alarmlistdlg.h"
#include "app/clockdlg.h"
#include "app/composition.h"
#include "app/desktopshell.h"
#include "playlist/playlistdlg.h"
#include "support/fakeplayer.h"
#include "support/faketray.h"
#include "support/fakewake.h"

// The windows as the widget tests open them, each with the state it shows, which the
// program's core holds for the real windows. The state is a base, so it is made before the
// window and outlives it.

namespace testwindows {

// Every service a fake, or none: no window test wakes the machine, takes a lock on the
// system bus, posts to the desktop or changes the volume of a real output.
inline ClockServices services(const QString& dataDir, const Clock& clock,
                              FakePlayerFactory& players, RandomSource& random, FakeTray*& tray,
                              bool trayAvailable) {
    ClockServices made;
    made.dataDir = dataDir;
    made.clock = &clock;
    made.playerFactory = players.factory();
    made.random = &random;
    made.makeWakeTimer = [] { return std::make_unique<FakeWakeTimer>(); };
    made.makeSleepInhibitor = [] { return std::make_unique<FakeSleepInhibitor>(); };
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

struct PlaylistState {
    Playlist heldPlaylist;
    Player heldPlayer;
    PlaylistState(MediaPlayerFactory factory, RandomSource& random)
        : heldPlayer(heldPlaylist, std::move(factory), random) {}
};

struct AlarmState {
    AlarmListModel heldAlarms;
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

class TestPlayListWindow : private testwindows::PlaylistState, public CPlayListDlg {
public:
    TestPlayListWindow(MediaPlayerFactory factory, RandomSource& random)
        : PlaylistState(std::move(factory), random), CPlayListDlg(heldPlaylist, heldPlayer) {}
    void setDataDir(const QString& dir) { heldPlaylist.setDataDir(dir); }
};

class TestAlarmListWindow : private testwindows::AlarmState, public CAlarmListDlg {
public:
    TestAlarmListWindow() : CAlarmListDlg(heldAlarms) {}
    void setDataDir(const QString& dir) { heldAlarms.setDataDir(dir); }
};
