#pragma once

#include "alarms/alarmlistdlg.h"
#include "app/clockdlg.h"
#include "playlist/playlistdlg.h"
#include "support/fakeplayer.h"
#include "support/faketray.h"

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
