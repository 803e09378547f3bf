/*
 * Runs the real ClockCore on a fake clock, fake players and scripted randomness, with a
 * MediaSession bridging it to fake media controls. Each test either drives the core through its
 * alarms and ticker, or emits a control request, and then checks the state the session publishes
 * back to the controls. An alarm that is ringing shows as Playing, with its track title and the
 * alarm as its artist. With no alarm, the playlist behaves as a plain player. Stopping the alarm
 * and snoozing it come through the same requests.
 */
#include "app/mediasession.h"

#include "app/clockcore.h"
#include "support/coreaccess.h"
#include "support/eventloop.h"
#include "support/fakeclock.h"
#include "support/fakemediacontrols.h"
#include "support/fakeplayer.h"
#include "support/localzone.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

using Status = MediaControlsState::Status;

// Every time is on one fixed day, so seconds from different calls compare directly.
qint64 utcSecs(int h, int mi, int s = 0) {
    return QDateTime(QDate(2026, 12, 11), QTime(h, mi, s), QTimeZone::utc()).toSecsSinceEpoch();
}

// The real core on a fake clock and fake players, seen through fake controls.
struct Fixture {
    // With the zone at UTC, the alarm entry "7:30 AM" rings at utcSecs(7, 30), as ring() checks.
    LocalZone zone{"UTC"};
    QTemporaryDir dir;
    FakeClock clock{utcSecs(7, 29, 50) * 1000};
    FakePlayerFactory players;
    ScriptedRandom random{{0}};
    // Built from services(), which reads dir, clock, players and random, so those members must
    // stay declared above this one to be constructed first.
    ClockCore core{services()};
    Playlist& playlist = core.playlist();
    const Player& player = std::as_const(core).player();
    AlarmListModel& alarms = core.alarms();
    AlarmTicker* ticker = &CoreAccess::ticker(core);
    FakeMediaControls controls;
    // Declared after core and controls, so both exist when the session connects them.
    std::unique_ptr<MediaSession> session = std::make_unique<MediaSession>(core, controls);

    ClockServices services() {
        ClockServices made;
        made.dataDir = dir.path();
        made.clock = &clock;
        made.playerFactory = players.factory();
        made.random = &random;
        return made;
    }
    // Ticks once per simulated second up to secs and then once more at secs. From the start at
    // 7:29:50 to 7:30, that is ten ticks with advances and a final tick at 7:30:00.
    void runTo(qint64 secs) {
        while (clock.nowMs() / 1000 < secs) {
            ticker->tick();
            clock.advance(1000);
        }
        ticker->tick();
    }
    // ASSERT_TRUE here leaves only ring(), not the calling test.
    void ring() {
        alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Once"));
        runTo(utcSecs(7, 30));
        ASSERT_TRUE(ticker->isRinging());
    }
    // The extra second and tick let the ticker act on the request before the test looks at the
    // state.
    void ask(void (MediaControls::*request)()) {
        Q_EMIT(controls.*request)();
        clock.advance(1000);
        ticker->tick();
    }
};

class MediaSessionTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ensureCoreApplication(); }
};

TEST_F(MediaSessionTest, ARingingAlarmIsPlayingWithItsTrackAndItsTime) {
    Fixture f;
    EXPECT_EQ(f.controls.state().status, Status::Stopped);
    f.playlist.AddPlaylistFile(QStringLiteral("/music/Wake Up.mp3"));
    f.ring();
    const MediaControlsState& state = f.controls.state();
    EXPECT_EQ(state.status, Status::Playing);
    EXPECT_EQ(state.title, QStringLiteral("Wake Up"));
    EXPECT_EQ(state.artists, QStringList{QStringLiteral("Alarm 7:30 AM")});
    EXPECT_TRUE(state.canPause);
    EXPECT_TRUE(state.canGoNext);
    EXPECT_FALSE(state.canPlay);
}

TEST_F(MediaSessionTest, AnAlarmFallenBackOnItsOwnSoundIsNamedForIt) {
    Fixture f;
    f.playlist.AddPlaylistFile(QStringLiteral("/music/gone.mp3"));
    f.players.failOnOpen(QStringLiteral("/music/gone.mp3"));
    f.ring();
    // Three seconds more give the failed open time to fall back to the built-in alarm sound while
    // still ringing.
    f.runTo(utcSecs(7, 30, 3));
    ASSERT_TRUE(f.ticker->isRinging());
    EXPECT_EQ(f.controls.state().status, Status::Playing);
    EXPECT_EQ(f.controls.state().title, QStringLiteral("Default Alarm Sound 1"));
    EXPECT_EQ(f.controls.state().artists, QStringList{QStringLiteral("Alarm 7:30 AM")});
}

// Each way of stopping a player stops the alarm; the next track is Snooze.
TEST_F(MediaSessionTest, StopPauseAndPlayPauseStopTheAlarmAndNextSnoozes) {
    const struct {
        const char* name;
        void (MediaControls::*request)();
        int alarmsAfter;  // Snooze adds a "Once" alarm five minutes ahead
    } cases[] = {{"Stop", &MediaControls::stopRequested, 0},
                 {"Pause", &MediaControls::pauseRequested, 0},
                 {"PlayPause", &MediaControls::playPauseRequested, 0},
                 {"Next", &MediaControls::nextRequested, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.playlist.AddPlaylistFile(QStringLiteral("/music/Wake Up.mp3"));
        f.ring();
        f.ask(c.request);
        EXPECT_FALSE(f.ticker->isRinging());
        // The Once alarm is used up by ringing, so only Snooze leaves an entry behind.
        EXPECT_EQ(f.alarms.count(), c.alarmsAfter);
        EXPECT_EQ(f.controls.state().status, Status::Stopped);
        EXPECT_TRUE(f.controls.state().artists.isEmpty());
        EXPECT_TRUE(f.controls.state().canPlay);
    }
}

TEST_F(MediaSessionTest, ThePlaylistWithoutAnAlarmIsAnOrdinaryPlayer) {
    Fixture f;
    f.playlist.AddPlaylistFile(QStringLiteral("/music/one.mp3"));
    f.playlist.AddPlaylistFile(QStringLiteral("/music/two.mp3"));
    EXPECT_TRUE(f.controls.state().canPlay);

    f.ask(&MediaControls::playRequested);
    EXPECT_EQ(f.controls.state().status, Status::Playing);
    EXPECT_EQ(f.controls.state().title, QStringLiteral("one"));
    EXPECT_TRUE(f.controls.state().artists.isEmpty());
    f.ask(&MediaControls::nextRequested);
    EXPECT_EQ(f.controls.state().title, QStringLiteral("two"));
    EXPECT_EQ(f.players.opened().last(), QStringLiteral("/music/two.mp3"));
    f.ask(&MediaControls::nextRequested);  // past the end, Repeat off
    EXPECT_EQ(f.controls.state().status, Status::Stopped);

    f.ask(&MediaControls::playPauseRequested);
    EXPECT_EQ(f.controls.state().status, Status::Playing);
    f.ask(&MediaControls::pauseRequested);  // the playlist has no pause: it stops
    EXPECT_EQ(f.controls.state().status, Status::Stopped);
    // Stopping through the session drops the playlist's player entirely.
    EXPECT_EQ(f.players.current(), nullptr);
}

TEST_F(MediaSessionTest, ShuffleAndLoopFollowThePlaylistBothWays) {
    Fixture f;
    int saved = 0;
    // Counts the saves of the play order: one for shuffle and one for loop.
    QObject::connect(&f.core, &ClockCore::playOrderChanged, [&saved] { ++saved; });
    Q_EMIT f.controls.shuffleRequested(true);
    Q_EMIT f.controls.loopRequested(true);
    EXPECT_EQ(f.player.shuffle(), 1);
    EXPECT_EQ(f.player.loop(), 1);
    EXPECT_TRUE(f.controls.state().shuffle);
    EXPECT_TRUE(f.controls.state().loop);
    EXPECT_EQ(saved, 2);
    QFile file(f.dir.filePath(QStringLiteral("orvik.con")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("SHUFFLE=1") && written.contains("LOOP=1")) << written.constData();

    // A change made from the core side must show up in the controls as well.
    f.core.toggleShuffle();  // the playlist window's menu
    EXPECT_FALSE(f.controls.state().shuffle);
    EXPECT_TRUE(f.controls.state().loop);
}

}  // namespace
