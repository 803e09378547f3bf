#include "app/alarmticker.h"
#include "alarms/alarmlistmodel.h"
#include "platform/gst/gstplayer.h"
#include "platform/gst/gsttone.h"
#include "playlist/player.h"
#include "playlist/playlist.h"
#include "support/casename.h"
#include "support/eventloop.h"
#include "support/fakeclock.h"
#include "support/fakeplayer.h"
#include "support/localzone.h"
#include "support/unwritabledir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

namespace {

qint64 utcMs(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()).toMSecsSinceEpoch();
}

struct Fixture {
    QTemporaryDir dir;
    FakeClock clock{utcMs(2026, 12, 11, 7, 29, 58)};  // a Friday
    FakePlayerFactory players;
    ScriptedRandom random{{5, 1, 0, 2}};
    Playlist playlist;
    Player player{playlist, players.factory(), random};
    AlarmListModel alarms;
    QStringList events;
    QStringList started;  // "row time freq" of each ringingStarted
    QStringList missed;
    int ended = 0;
    int clockChanges = 0;
    bool visible = true;
    std::unique_ptr<AlarmTicker> ticker;

    explicit Fixture(MediaPlayerFactory fallbackFactory = {}) {
        playlist.setDataDir(dir.path());
        alarms.setDataDir(dir.path());
        ticker = std::make_unique<AlarmTicker>(
            clock, alarms, playlist, player, fallbackFactory ? fallbackFactory : players.factory());
        // What the main window does with the ticker's news.
        QObject::connect(ticker.get(), &AlarmTicker::alarmFiring, [this] {
            if (!visible) {
                visible = true;
                events << "restore";
            }
        });
        QObject::connect(ticker.get(), &AlarmTicker::ringingStarted,
                         [this] { events << "ringing"; });
        QObject::connect(ticker.get(), &AlarmTicker::ringingEnded, [this] { events << "idle"; });
        QObject::connect(ticker.get(), &AlarmTicker::playbackEnded, [this] { events << "ended"; });
        QObject::connect(&alarms, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex&, int row) {
                             events << QStringLiteral("delete %1 after %2 played")
                                           .arg(row)
                                           .arg(players.log().played.size());
                         });
        ticker->setDataDir(dir.path());
        QObject::connect(ticker.get(), &AlarmTicker::ringingStarted,
                         [this](int row, const QString& time, const QString& freq) {
                             started << QStringLiteral("%1 %2 %3").arg(row).arg(time, freq);
                         });
        QObject::connect(ticker.get(), &AlarmTicker::ringingEnded, [this] { ++ended; });
        QObject::connect(ticker.get(), &AlarmTicker::alarmMissed,
                         [this](const QString& time) { missed << time; });
        QObject::connect(ticker.get(), &AlarmTicker::clockChanged, [this] { ++clockChanges; });
    }

    // One tick a second for `seconds` seconds.
    void run(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            ticker->tick();
            clock.advance(1000);
        }
    }
    QString file() const {
        QFile f(dir.filePath("orvik.al"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

class AlarmTickerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("TZ", "UTC", 1);
        tzset();
        ensureCoreApplication();
    }
};

struct DueCase {
    const char* time;
    const char* freq;
    bool due;
};

void PrintTo(const DueCase& c, std::ostream* os) {
    *os << "TIME=" << c.time << ";FREQ=" << c.freq << (c.due ? " is due" : " is not due");
}

class DueAlarm : public AlarmTickerTest, public testing::WithParamInterface<DueCase> {};

TEST_P(DueAlarm, ComparesTimeWithoutCaseAndFrequencyExactly) {
    AlarmListModel alarms;
    alarms.AddAlarmEntry(QString::fromLatin1(GetParam().time) + ";FREQ=" + GetParam().freq);
    const qint64 friday = utcMs(2005, 8, 5, 7, 30, 0) / 1000;
    EXPECT_EQ(AlarmTicker::dueAlarm(alarms, friday) == 0, GetParam().due)
        << GetParam().time << " " << GetParam().freq;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DueAlarm,
    testing::Values(DueCase{"7:30 AM", "Once", true}, DueCase{"7:30 am", "Every Day", true},
                    DueCase{"7:30 AM", "every day", false},
                    DueCase{"7:30 AM", "On 8/05/2005", true},
                    DueCase{"7:30 AM", "On 8/5/2005", false},
                    DueCase{"7:30 AM", "On 8/06/2005", false},
                    DueCase{"7:30 AM", "Every Friday", true},
                    DueCase{"7:30 AM", "Every Monday", false}, DueCase{"07:30 AM", "Once", false},
                    DueCase{"7:30 PM", "Once", false}, DueCase{"7:30 AM", "", false}),
    [](const testing::TestParamInfo<DueCase>& info) {
        const std::string freq = info.param.freq;
        return "At" + casename::compact(info.param.time) +
               (freq.empty() ? std::string("WithoutFrequency") : casename::compact(freq));
    });

TEST_F(AlarmTickerTest, StartMinuteIsNotCheckedAndOnlyTheFirstDueRowFires) {
    Fixture f;
    f.clock.set(utcMs(2026, 12, 11, 7, 30, 10));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:31 AM;FREQ=Every Day"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:31 AM;FREQ=Once"));
    f.run(50);  // up to 7:30:59
    EXPECT_FALSE(f.ticker->isRinging());
    f.run(1);
    EXPECT_TRUE(f.ticker->isRinging());
    EXPECT_EQ(f.alarms.count(), 3);  // the "Every Day" one fired, the "Once" one did not
    EXPECT_EQ(f.players.opened().size(), 1);
}

TEST_F(AlarmTickerTest, OnceAlarmLeavesListAndFileBeforeItsMusicStarts) {
    Fixture f;
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("6:00 AM;FREQ=Every Day"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Once"));
    f.alarms.RewriteAlarmFile();
    f.visible = false;
    f.run(3);
    EXPECT_EQ(f.events, (QStringList{"restore", "delete 1 after 0 played", "ringing"}));
    EXPECT_EQ(f.alarms.count(), 1);
    EXPECT_EQ(f.file(), "TIME=6:00 AM;FREQ=Every Day\r\n");
    EXPECT_EQ(f.players.opened(), QStringList{"/music/a.mp3"});
}

TEST_F(AlarmTickerTest, EmptyPlaylistRingsTheDefaultSoundOverAndOver) {
    Fixture f;
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.run(3);
    ASSERT_EQ(f.playlist.count(), 1);
    EXPECT_TRUE(f.playlist.entries()[0].sPath.endsWith("Default Alarm Sound 1.wma"));
    EXPECT_EQ(f.player.loop(), 1);
    EXPECT_FALSE(QFile::exists(f.dir.filePath("orvik.pl")));  // memory only
    f.players.current()->setPosition(10);
    f.run(1);
    f.players.endTrack();
    f.run(1);
    EXPECT_EQ(f.players.opened().size(), 2);  // started again
    EXPECT_TRUE(f.ticker->isRinging());
}

TEST_F(AlarmTickerTest, FadeRisesByFivePerTickToFullThenStops) {
    Fixture f;
    f.ticker->setFadeAlarm(true);
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.run(2);  // 7:29:58, 7:29:59
    f.players.current();
    f.run(250);
    QList<int> expected{0, 0};  // opened silent ahead of the minute, then the start
    for (int v = 5; v <= 1000; v += 5) {
        expected << v;
    }
    EXPECT_EQ(f.players.volumes(), expected);
    EXPECT_EQ(f.ticker->fadeVolume(), 1000);
}

// Opening a track takes long enough to make an alarm late: the alarm's first track is
// opened in the last seconds before its minute, and only played at the minute.
TEST_F(AlarmTickerTest, FirstTrackIsOpenedAheadAndPlayedAtTheMinute) {
    Fixture f;
    f.clock.set(utcMs(2026, 12, 11, 7, 29, 40));
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:32 AM;FREQ=Every Day"));
    f.run(10);  // to 7:29:49
    EXPECT_TRUE(f.players.opened().isEmpty());
    f.run(1);
    EXPECT_EQ(f.players.opened(), QStringList{"/music/a.mp3"});
    EXPECT_TRUE(f.players.log().played.isEmpty());
    f.run(10);  // the minute
    EXPECT_TRUE(f.ticker->isRinging());
    EXPECT_EQ(f.players.opened(), QStringList{"/music/a.mp3"});
    EXPECT_EQ(f.players.log().played, QStringList{"/music/a.mp3"});

    // Not while ringing, and one that is not used is closed when its minute has gone.
    f.ticker->StopAlarm();
    f.run(1);
    f.players.clearLog();
    f.run(108);  // to 7:31:49, 7:31 having no alarm
    EXPECT_TRUE(f.players.opened().isEmpty());
    f.run(1);
    ASSERT_EQ(f.players.opened(), QStringList{"/music/a.mp3"});
    f.alarms.deleteAt(1);  // the 7:32 alarm goes before its minute
    f.run(9);
    EXPECT_EQ(f.players.closed(), 0);
    f.run(1);
    EXPECT_FALSE(f.ticker->isRinging());
    EXPECT_EQ(f.players.closed(), 1);
    EXPECT_TRUE(f.players.log().played.isEmpty());
}

// With fade-in the track is opened silent, so nothing of it sounds at full volume before
// the fade starts; with shuffle on the drawn track is opened and the one ahead closed.
TEST_F(AlarmTickerTest, TrackOpenedAheadIsSilentWithFadeAndGivesWayToTheShuffle) {
    Fixture f;
    f.ticker->setFadeAlarm(true);
    f.player.setShuffle(1);
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.playlist.AddPlaylistFile(QStringLiteral("/music/b.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.run(1);
    EXPECT_EQ(f.players.opened(), QStringList{"/music/a.mp3"});
    EXPECT_EQ(f.players.volumes(), QList<int>{0});
    f.run(2);  // random 5 of two rows: row 1
    EXPECT_EQ(f.players.opened(), (QStringList{"/music/a.mp3", "/music/b.mp3"}));
    EXPECT_EQ(f.players.closed(), 1);
    EXPECT_EQ(f.players.log().played, QStringList{"/music/b.mp3"});
}

TEST_F(AlarmTickerTest, NoCheckWhileRingingAndTheEndPutsOptionsBack) {
    Fixture f;
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:31 AM;FREQ=Every Day"));
    f.run(3);
    f.players.current()->setPosition(5);
    f.run(60);  // through 7:31 while the first still rings
    EXPECT_EQ(f.players.opened().size(), 1);
    f.players.endTrack();
    f.run(2);
    EXPECT_FALSE(f.ticker->isRinging());
    EXPECT_EQ(f.events, (QStringList{"ringing", "idle", "ended"}));
}

TEST_F(AlarmTickerTest, SnoozeAtMidnightAddsAnAlarmThatRingsAfterIt) {
    Fixture f;
    f.clock.set(utcMs(2026, 12, 11, 23, 57, 58));
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("11:58 PM;FREQ=Once"));
    f.alarms.RewriteAlarmFile();
    f.run(3);
    ASSERT_TRUE(f.ticker->isRinging());
    f.ticker->Snooze();
    EXPECT_EQ(f.alarms.count(), 1);
    EXPECT_EQ(f.alarms.timeAt(0), "12:03 AM");
    EXPECT_EQ(f.alarms.freqAt(0), "Once");
    EXPECT_EQ(f.file(), "");  // the snooze alarm is not written
    f.run(2);
    EXPECT_FALSE(f.ticker->isRinging());
    f.players.clearLog();
    f.clock.set(utcMs(2026, 12, 12, 0, 2, 58));
    f.run(3);
    EXPECT_TRUE(f.ticker->isRinging());
    EXPECT_EQ(f.alarms.count(), 0);
}

TEST_F(AlarmTickerTest, UnplayableEntriesAreSkippedAtOnce) {
    Fixture f;
    for (const char* path : {"/gone/a.mp3", "/gone/b.mp3", "/music/c.mp3"}) {
        f.playlist.AddPlaylistFile(QLatin1String(path));
    }
    f.players.failOnOpen(QStringLiteral("/gone/a.mp3"));
    f.players.failOnOpen(QStringLiteral("/gone/b.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.run(3);
    EXPECT_EQ(f.players.opened(), (QStringList{"/gone/a.mp3", "/gone/b.mp3", "/music/c.mp3"}));
    EXPECT_EQ(f.player.currentIndex(), 2);
}

TEST_F(AlarmTickerTest, NothingPlayableFallsBackOnTheDefaultSoundThenOnTheTone) {
    Fixture f;
    f.playlist.AddPlaylistFile(QStringLiteral("/gone/a.mp3"));
    f.playlist.AddPlaylistFile(QStringLiteral("/gone/b.mp3"));
    f.players.failOnOpen(QStringLiteral("/gone/a.mp3"));
    f.players.failOnOpen(QStringLiteral("/gone/b.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.run(3);
    ASSERT_NE(f.ticker->fallbackPlayer(), nullptr);
    EXPECT_TRUE(f.players.opened().last().endsWith("Default Alarm Sound 1.wma"));
    const QString sound = f.players.opened().last();

    // The default sound plays out: it starts again.
    f.players.endTrack();
    f.run(1);
    EXPECT_EQ(f.players.current()->plays(), 2);

    // It breaks while playing: the tone takes over, and Stop Alarm silences it.
    f.players.failTrack();
    f.run(1);
    EXPECT_EQ(f.players.opened().last(), QLatin1String(kBuiltInTonePath));
    EXPECT_TRUE(f.ticker->isRinging());
    f.ticker->StopAlarm();
    EXPECT_EQ(f.players.current(), nullptr);
    f.run(1);
    EXPECT_FALSE(f.ticker->isRinging());

    // Next time the default sound itself cannot be opened: straight to the tone.
    f.players.failOnOpen(sound);
    f.players.clearLog();
    f.clock.set(utcMs(2026, 12, 12, 7, 29, 59));
    f.run(2);
    EXPECT_EQ(f.players.opened().last(), QLatin1String(kBuiltInTonePath));
}

TEST_F(AlarmTickerTest, TrackFailingWhilePlayingMovesOnWithoutWaitingForATick) {
    Fixture f;
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.playlist.AddPlaylistFile(QStringLiteral("/music/b.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.run(3);
    f.players.failTrack();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.players.opened().last(), "/music/b.mp3");
}

// The fade setting can change in the seconds between the opening of the first track ahead of
// the minute and the minute itself: the track plays at the volume the setting gives at the
// minute, never at the silence it was opened with.
struct FadeChange {
    bool ahead;
    bool atMinute;
    int firstVolume;  // after the firing tick
};

void PrintTo(const FadeChange& c, std::ostream* os) {
    *os << "fade " << (c.ahead ? "on" : "off") << " ahead, " << (c.atMinute ? "on" : "off")
        << " at the minute: first volume " << c.firstVolume;
}

class FadeChangedBeforeTheMinute : public AlarmTickerTest,
                                   public testing::WithParamInterface<FadeChange> {};

TEST_P(FadeChangedBeforeTheMinute, FirstTrackPlaysAtTheVolumeOfTheSettingAtTheMinute) {
    Fixture f;
    f.clock.set(utcMs(2026, 12, 11, 7, 29, 45));
    f.ticker->setFadeAlarm(GetParam().ahead);
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.run(10);  // to 7:29:54, the track opened at :50
    ASSERT_EQ(f.players.opened(), QStringList{"/music/a.mp3"});
    f.ticker->setFadeAlarm(GetParam().atMinute);
    f.run(6);  // the minute
    ASSERT_TRUE(f.ticker->isRinging());
    ASSERT_EQ(f.players.opened(), QStringList{"/music/a.mp3"});  // the one opened ahead
    EXPECT_EQ(f.players.current()->volume(), GetParam().firstVolume);
    f.run(3);
    EXPECT_EQ(f.players.current()->volume(), GetParam().atMinute ? 20 : 1000);
}

INSTANTIATE_TEST_SUITE_P(Table, FadeChangedBeforeTheMinute,
                         testing::Values(FadeChange{true, false, 1000}, FadeChange{false, true, 5},
                                         FadeChange{true, true, 5}, FadeChange{false, false, 1000}),
                         [](const testing::TestParamInfo<FadeChange>& info) {
                             const auto name = [](bool on) { return on ? "On" : "Off"; };
                             return std::string("Fade") + name(info.param.ahead) + "Then" +
                                    name(info.param.atMinute);
                         });

TEST_F(AlarmTickerTest, FadeSwitchedOffWhileRingingGoesToFullVolume) {
    Fixture f;
    f.ticker->setFadeAlarm(true);
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.playlist.AddPlaylistFile(QStringLiteral("/music/b.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.run(5);
    ASSERT_EQ(f.players.current()->volume(), 15);
    f.ticker->setFadeAlarm(false);
    EXPECT_EQ(f.players.current()->volume(), 1000);
    f.ticker->setFadeAlarm(true);  // and on again: no fall back to a low level
    f.players.endTrack();
    f.run(2);
    EXPECT_EQ(f.players.opened().last(), "/music/b.mp3");
    EXPECT_EQ(f.players.current()->volume(), 1000);
}

// A track the user starts while an alarm fades in starts at the level reached, as one the
// tick opens does; one the user starts with no alarm ringing is never faded.
TEST_F(AlarmTickerTest, TrackTheUserStartsDuringTheFadeStartsAtItsLevel) {
    Fixture f;
    f.ticker->setFadeAlarm(true);
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.playlist.AddPlaylistFile(QStringLiteral("/music/b.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.run(12);
    ASSERT_EQ(f.ticker->fadeVolume(), 50);
    f.player.PlaySelected(1);
    ASSERT_EQ(f.players.opened().last(), "/music/b.mp3");
    EXPECT_EQ(f.players.current()->volume(), 50);
    EXPECT_EQ(f.players.current()->plays(), 1);

    f.ticker->StopAlarm();
    f.run(1);
    ASSERT_FALSE(f.ticker->isRinging());
    f.player.PlaySelected(0);
    EXPECT_EQ(f.players.current()->volume(), -1);
    f.run(5);
    EXPECT_EQ(f.players.current()->volume(), -1);
}

// While the fallback rings, the playlist window shows "Stop", and its "Stop" and "Play" act
// on the fallback: Stop silences it and ends the ringing; Play puts the chosen track in its
// place, and the alarm carries on with that track.
TEST_F(AlarmTickerTest, StopInThePlaylistWindowSilencesTheFallbackAndEndsTheRinging) {
    Fixture f;
    bool stopShown = false;
    QObject::connect(&f.player, &Player::playingChanged, [&](bool on) { stopShown = on; });
    f.playlist.AddPlaylistFile(QStringLiteral("/gone/a.mp3"));
    f.players.failOnOpen(QStringLiteral("/gone/a.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.run(3);
    ASSERT_NE(f.ticker->fallbackPlayer(), nullptr);
    EXPECT_TRUE(stopShown);
    f.player.StopPlayback();  // what "Stop" in the playlist window does
    EXPECT_EQ(f.ticker->fallbackPlayer(), nullptr);
    EXPECT_EQ(f.players.current(), nullptr);
    EXPECT_FALSE(stopShown);
    f.run(1);
    EXPECT_FALSE(f.ticker->isRinging());
    EXPECT_EQ(f.events, (QStringList{"ringing", "idle", "ended"}));
}

TEST_F(AlarmTickerTest, PlayInThePlaylistWindowReplacesTheFallback) {
    Fixture f;
    f.ticker->setFadeAlarm(true);
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.run(3);
    f.players.failTrack();  // breaks before a sound was heard
    QCoreApplication::processEvents();
    ASSERT_NE(f.ticker->fallbackPlayer(), nullptr);
    const int closedBefore = f.players.closed();
    f.run(4);

    f.player.PlaySelected(0);  // what "Play" in the playlist window does
    EXPECT_EQ(f.ticker->fallbackPlayer(), nullptr);
    EXPECT_EQ(f.players.closed(), closedBefore + 1);  // the fallback
    ASSERT_NE(f.players.current(), nullptr);
    EXPECT_EQ(f.players.current()->path(), "/music/a.mp3");
    EXPECT_EQ(f.players.current()->volume(), f.ticker->fadeVolume());
    EXPECT_TRUE(f.ticker->isRinging());

    // The alarm goes on with it: the fade rises, and when it has played out the ringing ends.
    const int level = f.ticker->fadeVolume();
    f.players.current()->setPosition(10);
    f.run(1);
    EXPECT_EQ(f.players.current()->volume(), level + 5);
    f.players.endTrack();
    f.run(2);
    EXPECT_EQ(f.players.current(), nullptr);
    EXPECT_FALSE(f.ticker->isRinging());
}

// A data directory whose files can be written but in which no file can be made: a fired
// "Once" alarm and a deletion still reach the file.
TEST_F(AlarmTickerTest, OnceAlarmAndDeletionPersistInADirectoryThatCannotBeWritten) {
    Fixture f;
    f.alarms.AddAlarmEntry(QStringLiteral("6:00 AM;FREQ=Every Day"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Once"));
    f.alarms.AddAlarmEntry(QStringLiteral("8:00 AM;FREQ=Every Day"));
    ASSERT_TRUE(f.alarms.RewriteAlarmFile());
    const int result = UnwritableDir::run(f.dir.path(), [&] {
        f.run(3);
        return f.ticker->isRinging() && f.alarms.count() == 2 && f.alarms.deleteAt(0);
    });
    ASSERT_NE(result, UnwritableDir::kNotUnwritable) << "the directory could still be written";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(f.file(), "TIME=8:00 AM;FREQ=Every Day\r\n");
}

// The same with real files and GStreamer: a playlist of a missing, an empty and a garbage
// file still rings, with the default alarm sound.
TEST_F(AlarmTickerTest, RealBrokenFilesStillRing) {
    setenv("TIVORA_AUDIO_SINK", "fakesink sync=true", 1);
    Fixture f(gstPlayerFactory());
    Player real(f.playlist, gstPlayerFactory(), f.random);
    AlarmTicker ticker(f.clock, f.alarms, f.playlist, real, gstPlayerFactory());
    ticker.setDataDir(f.dir.path());
    for (const char* name : {"missing.mp3", "empty.mp3", "garbage.mp3"}) {
        f.playlist.AddPlaylistFile(QStringLiteral(TIVORA_TEST_DATA "/audio/") + name);
    }
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() &&
           !(ticker.fallbackPlayer() && ticker.fallbackPlayer()->positionMs() > 200)) {
        ticker.tick();
        f.clock.advance(1000);
        QDeadlineTimer slice(200);
        while (!slice.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    ASSERT_NE(ticker.fallbackPlayer(), nullptr);
    EXPECT_FALSE(ticker.fallbackPlayer()->hasFailed());
    EXPECT_GT(ticker.fallbackPlayer()->positionMs(), 200);
}

TEST_F(AlarmTickerTest, RingingSignalsMarkItsStartAndItsEnd) {
    Fixture f;
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("6:00 AM;FREQ=Every Day"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 am;FREQ=Every Friday"));
    f.run(3);
    EXPECT_EQ(f.started, QStringList{"1 7:30 am Every Friday"});
    f.run(30);
    EXPECT_EQ(f.ended, 0);
    f.ticker->Snooze();
    f.run(1);
    EXPECT_EQ(f.ended, 1);
    f.run(300);  // the snooze rings and plays out
    ASSERT_EQ(f.started.size(), 2);
    f.players.endTrack();
    f.run(2);
    EXPECT_EQ(f.ended, 2);
    EXPECT_EQ(f.clockChanges, 0);  // time passing is no change of the clock
    EXPECT_TRUE(f.missed.isEmpty());
}

// The machine sleeps just before a 7:30 alarm and wakes later: soon enough, the alarm rings
// as if on time; too late, it is reported missed. A "Once" alarm goes either way.
struct WakeCase {
    const char* freq;
    qint64 sleepAt;
    qint64 wakeAt;
    bool rings;
};

void PrintTo(const WakeCase& c, std::ostream* os) {
    *os << c.freq << ", asleep " << c.sleepAt << " to " << c.wakeAt;
}

class WakeAfterAlarm : public AlarmTickerTest, public testing::WithParamInterface<WakeCase> {};

TEST_P(WakeAfterAlarm, RingsLateOrReportsTheAlarmMissed) {
    const WakeCase& c = GetParam();
    Fixture f;
    f.ticker->setFadeAlarm(true);
    f.clock.set(c.sleepAt);
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=") + c.freq);
    f.alarms.RewriteAlarmFile();
    f.run(2);
    f.clock.jumpTo(c.wakeAt);
    testing::internal::CaptureStderr();
    f.run(1);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    const bool once = QLatin1String(c.freq) == QLatin1String("Once");
    EXPECT_EQ(f.clockChanges, 1);
    EXPECT_EQ(f.ticker->isRinging(), c.rings);
    EXPECT_EQ(f.alarms.count(), once ? 0 : 1);
    EXPECT_EQ(f.file().isEmpty(), once);
    if (c.rings) {
        EXPECT_EQ(f.started.size(), 1);
        EXPECT_EQ(f.players.log().played, QStringList{"/music/a.mp3"});
        EXPECT_EQ(f.ticker->fadeVolume(), 5);  // a late ring fades in like any other
        EXPECT_TRUE(f.missed.isEmpty());
        EXPECT_EQ(stderrText, "");
    } else {
        EXPECT_TRUE(f.started.isEmpty());
        EXPECT_TRUE(f.players.log().played.isEmpty());
        EXPECT_EQ(f.missed, QStringList{"7:30 AM"});
        EXPECT_EQ(stderrText, "Missed alarm: 7:30 AM\n");
    }
    f.run(120);  // nothing more for that alarm
    EXPECT_EQ(f.started.size(), c.rings ? 1 : 0);
    EXPECT_EQ(f.missed.size(), c.rings ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WakeAfterAlarm,
    testing::Values(
        WakeCase{"Every Day", utcMs(2026, 12, 11, 7, 29, 58), utcMs(2026, 12, 11, 7, 33, 10), true},
        WakeCase{"Once", utcMs(2026, 12, 11, 7, 29, 58), utcMs(2026, 12, 11, 7, 33, 10), true},
        WakeCase{"Every Day", utcMs(2026, 12, 11, 7, 29, 58), utcMs(2026, 12, 11, 7, 40, 59), true},
        WakeCase{"Every Day", utcMs(2026, 12, 11, 7, 29, 58), utcMs(2026, 12, 11, 7, 41, 0), false},
        WakeCase{"Every Day", utcMs(2026, 12, 11, 7, 29, 58), utcMs(2026, 12, 11, 7, 45, 10),
                 false},
        WakeCase{"Once", utcMs(2026, 12, 11, 7, 29, 58), utcMs(2026, 12, 11, 7, 45, 10), false},
        WakeCase{"Every Friday", utcMs(2026, 12, 10, 7, 0, 0), utcMs(2026, 12, 11, 7, 31, 0), true},
        // Whole hours leave the minute's digits as they were.
        WakeCase{"Every Day", utcMs(2026, 12, 11, 6, 33, 8), utcMs(2026, 12, 11, 7, 33, 10), true},
        WakeCase{"Every Day", utcMs(2026, 12, 11, 5, 29, 58), utcMs(2026, 12, 11, 8, 29, 58),
                 false}));

TEST_F(AlarmTickerTest, SeveralSkippedGiveOneRingAndTheOthersAreMissed) {
    Fixture f;
    f.clock.set(utcMs(2026, 12, 11, 6, 50, 0));
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    for (const char* entry : {"7:00 AM;FREQ=Once", "7:10 am;FREQ=Every Day", "7:20 AM;FREQ=Once",
                              "9:00 AM;FREQ=Every Day"}) {
        f.alarms.AddAlarmEntry(QLatin1String(entry));
    }
    f.alarms.RewriteAlarmFile();
    f.run(2);
    f.clock.jumpTo(utcMs(2026, 12, 11, 7, 25, 30));
    testing::internal::CaptureStderr();
    f.run(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Missed alarm: 7:00 AM\nMissed alarm: 7:10 AM\n");
    EXPECT_EQ(f.missed, (QStringList{"7:00 AM", "7:10 AM"}));
    EXPECT_EQ(f.started, QStringList{"1 7:20 AM Once"});  // row 0 had gone by then
    EXPECT_EQ(f.file(), "TIME=7:10 am;FREQ=Every Day\r\nTIME=9:00 AM;FREQ=Every Day\r\n");

    // A late ring snoozes like any other.
    f.ticker->Snooze();
    EXPECT_EQ(f.alarms.timeAt(2), "7:30 AM");
    f.run(5 * 60);
    EXPECT_EQ(f.started.size(), 2);
}

// Resumed with a new minute, the alarm is looked at without waiting for the next tick.
TEST_F(AlarmTickerTest, CheckNowCatchesUpAtOnce) {
    Fixture f;
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.run(2);
    f.clock.jumpBy(5 * 60 * 1000 + 300);
    f.ticker->checkNow();
    EXPECT_TRUE(f.ticker->isRinging());
    EXPECT_EQ(f.clockChanges, 1);
    f.run(1);
    f.ticker->checkNow();
    EXPECT_EQ(f.clockChanges, 1);
    EXPECT_EQ(f.started.size(), 1);
}

// Set back an hour after 7:30 rang, the clock passes 7:30 again without ringing it; an
// alarm that has not rung at its time yet does ring.
TEST_F(AlarmTickerTest, ClockSetBackDoesNotRingAnAlarmTwice) {
    Fixture f;
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    f.alarms.AddAlarmEntry(QStringLiteral("6:50 AM;FREQ=Every Day"));
    f.run(3);
    f.ticker->StopAlarm();
    f.run(5 * 60);
    f.clock.jumpBy(-3600 * 1000);
    for (int i = 0; i < 60 * 60; ++i) {
        f.run(1);
        if (f.ticker->isRinging()) {
            f.ticker->StopAlarm();
        }
    }
    EXPECT_EQ(f.started, (QStringList{"0 7:30 AM Every Day", "1 6:50 AM Every Day"}));
    EXPECT_EQ(f.clockChanges, 1);
    EXPECT_TRUE(f.missed.isEmpty());
}

// While ringing, a clock that jumps brings no second ring: what falls due within the late
// ring's ten minutes goes in the ringing, as an alarm due while ringing always has; older
// ones are missed.
TEST_F(AlarmTickerTest, ClockJumpingWhileRingingGivesNoSecondRing) {
    Fixture f;
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    for (const char* entry : {"7:30 AM;FREQ=Every Day", "7:33 AM;FREQ=Every Day",
                              "7:45 AM;FREQ=Once", "8:00 AM;FREQ=Every Day"}) {
        f.alarms.AddAlarmEntry(QLatin1String(entry));
    }
    f.run(3);
    f.players.current()->setPosition(5);
    f.clock.jumpBy(4 * 60 * 1000);
    f.run(1);
    EXPECT_TRUE(f.missed.isEmpty());
    f.clock.jumpBy(30 * 60 * 1000);  // to 8:04
    testing::internal::CaptureStderr();
    f.run(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Missed alarm: 7:45 AM\n");
    EXPECT_EQ(f.alarms.count(), 3);
    f.clock.jumpBy(-40 * 60 * 1000);  // to 7:24, then on through 7:30
    f.run(7 * 60);
    EXPECT_TRUE(f.ticker->isRinging());
    EXPECT_EQ(f.started.size(), 1);
    EXPECT_EQ(f.players.opened().size(), 1);
    EXPECT_EQ(f.clockChanges, 3);
    EXPECT_EQ(f.ended, 0);
    f.ticker->StopAlarm();
    f.run(1);
    EXPECT_EQ(f.ended, 1);
}

// New York, 8 March 2026: 1:59:59 EST is followed by 3:00:00 EDT. An alarm in the hour that
// does not come rings at its end, once, with the alarm at 3:00 in the same ring.
TEST_F(AlarmTickerTest, AlarmInTheSkippedHourRingsWhenItEnds) {
    const LocalZone zone("America/New_York");
    Fixture f;
    f.clock.set(utcMs(2026, 3, 8, 6, 59, 50));
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("2:30 AM;FREQ=Every Sunday"));
    f.alarms.AddAlarmEntry(QStringLiteral("3:00 AM;FREQ=Every Day"));
    f.run(10);
    EXPECT_FALSE(f.ticker->isRinging());
    f.run(1);
    EXPECT_EQ(f.started, QStringList{"0 2:30 AM Every Sunday"});
    f.ticker->StopAlarm();
    f.run(2 * 3600);
    EXPECT_EQ(f.started.size(), 1);
    EXPECT_TRUE(f.missed.isEmpty());
}

// New York, 1 November 2026: 1:59:59 EDT is followed by 1:00:00 EST. 1:30 rings the first
// time only.
TEST_F(AlarmTickerTest, AlarmInTheRepeatedHourRingsOnce) {
    const LocalZone zone("America/New_York");
    Fixture f;
    f.clock.set(utcMs(2026, 11, 1, 5, 29, 50));
    f.playlist.AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.alarms.AddAlarmEntry(QStringLiteral("1:30 AM;FREQ=Every Day"));
    f.run(11);
    EXPECT_EQ(f.started.size(), 1);
    f.ticker->StopAlarm();
    f.run(2 * 3600);
    EXPECT_EQ(f.started.size(), 1);
    EXPECT_TRUE(f.missed.isEmpty());
}

}  // namespace
