/*
 * Exercises ClockCore built from a ClockServices record of fakes: a clock, a player factory, a
 * scripted random source, and factories for the wake timer, the sleep inhibitor and, when asked, a
 * sound server. The core reads its data files when it is made, so each test writes them into a
 * temporary directory before construction. Time moves only through run: each step calls the
 * ticker's tick through CoreAccess, then advances the fake clock one second. Assertions check the
 * core's models, the fakes' records, emitted signals and the bytes written back to the files. The
 * suite sets TZ to UTC first, so local alarm times line up with the UTC fake clock.
 */
#include "app/clockcore.h"
#include "support/coreaccess.h"
#include "support/eventloop.h"
#include "support/fakeclock.h"
#include "support/fakeplayer.h"
#include "support/fakesoundserver.h"
#include "support/fakewake.h"
#include "support/filecontent.h"
#include "support/utc.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>

namespace {

// Holds everything a core is given. The clock starts at 7:29:58 UTC, so an alarm at 7:30 AM falls
// due within three one-second ticks.
struct Fixture {
    QTemporaryDir dir;
    FakeClock clock{
        QDateTime(QDate(2026, 12, 11), QTime(7, 29, 58), QTimeZone::utc()).toMSecsSinceEpoch()};
    FakePlayerFactory players;
    ScriptedRandom random{{0}};
    // These are set only when the core calls the factories below. They stay null until then, and
    // they point into objects the core owns, so they are valid only while that core lives.
    FakeWakeTimer* wake = nullptr;
    FakeSoundServer* server = nullptr;

    // With withSoundServer left false, makeSoundServer stays unset, so the core gets no sound
    // server and `server` stays null.
    std::unique_ptr<ClockCore> make(bool withSoundServer = false) {
        ClockServices env;
        env.dataDir = dir.path();
        env.clock = &clock;
        env.playerFactory = players.factory();
        env.random = &random;
        // The lambda captures this, so the Fixture must outlive the core. Each test declares f
        // before core, and locals are destroyed in reverse order, so the core goes first.
        env.makeWakeTimer = [this] {
            auto made = std::make_unique<FakeWakeTimer>();
            wake = made.get();
            return made;
        };
        env.makeSleepInhibitor = [] { return std::make_unique<FakeSleepInhibitor>(); };
        if (withSoundServer) {
            env.makeSoundServer = [this] {
                auto made = std::make_unique<FakeSoundServer>();
                server = made.get();
                return made;
            };
        }
        return std::make_unique<ClockCore>(env);
    }
    // Ticks before advancing. For example, run(core, 3) from the start time ticks at 7:29:58,
    // 7:29:59 and 7:30:00, and leaves the clock at 7:30:01.
    void run(ClockCore& core, int seconds) {
        for (int i = 0; i < seconds; ++i) {
            CoreAccess::ticker(core).tick();
            clock.advance(1000);
        }
    }
};

class ClockCoreTest : public testing::Test {
protected:
    // Runs once, before any core exists: the UTC zone is set before any time conversion, and a
    // core application is made for signals and processEvents.
    static void SetUpTestSuite() {
        setenv("TZ", "UTC", 1);
        tzset();
        ensureCoreApplication();
    }
};

TEST_F(ClockCoreTest, ReadsItsFilesWhenMadeAndRingsWithNoWindow) {
    Fixture f;
    ASSERT_TRUE(writeAll(f.dir.filePath("orvik.con"), "TRANS=128\r\nFADEALARM=1\r\nLOOP=1\r\n"));
    ASSERT_TRUE(writeAll(f.dir.filePath("orvik.pl"), "FILE=/music/a.mp3\r\n"));
    ASSERT_TRUE(writeAll(f.dir.filePath("orvik.al"), "TIME=7:30 AM;FREQ=Once\r\n"));
    auto core = f.make();
    EXPECT_EQ(core->settings().TRANS, 128);
    EXPECT_TRUE(core->transparencyChosen());
    EXPECT_EQ(core->player().loop(), 1);
    EXPECT_EQ(core->playlist().count(), 1);
    EXPECT_EQ(core->alarms().count(), 1);

    // A new listener of the ringing is one connect.
    QStringList heard;
    QObject::connect(&core->ticker(), &AlarmTicker::ringingStarted,
                     [&](int row, const QString& time, const QString& freq) {
                         heard << QStringLiteral("%1 %2 %3").arg(row).arg(time, freq);
                     });
    // The third tick lands on 7:30:00 and rings row 0.
    f.run(*core, 3);
    EXPECT_EQ(heard, QStringList{"0 7:30 AM Once"});
    EXPECT_EQ(f.players.opened(), QStringList{"/music/a.mp3"});
    EXPECT_EQ(f.players.volumes().value(0), 0);  // fading in from silence
    // The Once alarm leaves the list as it rings, and the alarm file is rewritten empty to match.
    EXPECT_EQ(core->alarms().count(), 0);
    EXPECT_EQ(readAll(f.dir.filePath("orvik.al")), "");
}

TEST_F(ClockCoreTest, NoSettingsFileLeavesTheTransparencyUnread) {
    Fixture f;
    auto core = f.make();
    EXPECT_FALSE(core->transparencyChosen());
    // With no settings file the defaults stand, transparency counts as not chosen, and nothing is
    // written back.
    EXPECT_EQ(core->settings(), Settings{});
    EXPECT_FALSE(QFile::exists(f.dir.filePath("orvik.con")));
}

TEST_F(ClockCoreTest, NewSettingsReachThePlayerTheTickerTheFileAndTheWindows) {
    Fixture f;
    auto core = f.make();
    QList<Settings> announced;
    QObject::connect(core.get(), &ClockCore::settingsChanged,
                     [&](const Settings& s) { announced << s; });
    Settings chosen;
    chosen.SHUFFLE = 1;
    chosen.FADEALARM = 1;
    chosen.BK_R = 10;
    EXPECT_FALSE(core->transparencyChosen());
    // One call updates the player, writes orvik.con, emits settingsChanged once and marks the
    // transparency as chosen.
    core->setSettings(chosen);
    EXPECT_TRUE(core->transparencyChosen());
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.constFirst(), chosen);
    EXPECT_EQ(core->settings(), chosen);
    EXPECT_EQ(core->player().shuffle(), 1);
    EXPECT_EQ(readAll(f.dir.filePath("orvik.con")), formatSettings(chosen));

    // The playlist's Repeat changes the player; saving writes it as part of the record.
    CoreAccess::player(*core).toggleLoop();
    core->saveSettings();
    chosen.LOOP = 1;
    EXPECT_EQ(readAll(f.dir.filePath("orvik.con")), formatSettings(chosen));
    EXPECT_EQ(announced.size(), 1);

    // Fade-in is on: an alarm starts silent.
    core->alarms().AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    core->playlist().AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.run(*core, 3);
    ASSERT_TRUE(core->ticker().isRinging());
    EXPECT_EQ(f.players.volumes().value(0), 0);
}

TEST_F(ClockCoreTest, TheWakeTimerFollowsTheAlarmsItHolds) {
    Fixture f;
    ASSERT_TRUE(writeAll(f.dir.filePath("orvik.al"), "TIME=8:00 AM;FREQ=Every Day\r\n"));
    auto core = f.make();
    // The wake timer is checked only after pending events have run.
    QCoreApplication::processEvents();
    ASSERT_NE(f.wake, nullptr);
    // 8:00 AM every day, seen from 7:29:58 on the same day, arms the timer for 7:59, one minute
    // before the alarm.
    EXPECT_EQ(f.wake->armedFor(), utcSecs(2026, 12, 11, 7, 59));
}

TEST_F(ClockCoreTest, PlayOrderCommandsSaveTheRecordAndAnnounceTheChange) {
    Fixture f;
    ASSERT_TRUE(writeAll(f.dir.filePath("orvik.con"), "TRANS=128\r\nBK_R=7\r\n"));
    auto core = f.make();
    int order = 0;
    QObject::connect(core.get(), &ClockCore::playOrderChanged, [&order] { ++order; });
    int changed = 0;
    QObject::connect(core.get(), &ClockCore::settingsChanged, [&changed] { ++changed; });
    int failed = 0;
    QObject::connect(core.get(), &ClockCore::settingsSaveFailed, [&failed] { ++failed; });

    // Each command returns whether the save succeeded. Each emits playOrderChanged but not
    // settingsChanged, hence order 2 and changed 0 below.
    EXPECT_TRUE(core->toggleShuffle());
    EXPECT_TRUE(core->setLoop(true));
    Settings expected;
    expected.TRANS = 128;
    expected.BK_R = 7;
    expected.SHUFFLE = 1;
    expected.LOOP = 1;
    EXPECT_EQ(core->settings(), expected);
    EXPECT_EQ(core->player().shuffle(), 1);
    EXPECT_EQ(core->player().loop(), 1);
    EXPECT_EQ(readAll(f.dir.filePath("orvik.con")), formatSettings(expected));
    EXPECT_EQ(order, 2);
    // The rest of the record did not change: the windows keep their colours and transparency.
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(failed, 0);

    // The options' record, then a toggle: what is saved is the player's choice, never an
    // older copy of it.
    Settings chosen = expected;
    chosen.SHUFFLE = 0;
    core->setSettings(chosen);
    // The player holds SHUFFLE 0 from setSettings, so the toggle makes it 1 again, and the file
    // matches expected rather than chosen.
    EXPECT_TRUE(core->toggleShuffle());
    EXPECT_EQ(readAll(f.dir.filePath("orvik.con")), formatSettings(expected));
}

TEST_F(ClockCoreTest, AlarmCommandsKeepTheFileInStepWithTheList) {
    Fixture f;
    auto core = f.make();
    int inserted = 0;
    QObject::connect(&core->alarms(), &AlarmListModel::rowsInserted, [&inserted] { ++inserted; });
    // Each addAlarm inserts one row and rewrites the whole file in list order.
    EXPECT_TRUE(core->addAlarm({QStringLiteral("7:30 AM"), QStringLiteral("Every Day")}));
    EXPECT_TRUE(core->addAlarm({QStringLiteral("9:00 PM"), QStringLiteral("Once")}));
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(readAll(f.dir.filePath("orvik.al")),
              "TIME=7:30 AM;FREQ=Every Day\r\nTIME=9:00 PM;FREQ=Once\r\n");

    EXPECT_TRUE(core->deleteAlarm(0));
    EXPECT_EQ(core->alarms().count(), 1);
    EXPECT_EQ(readAll(f.dir.filePath("orvik.al")), "TIME=9:00 PM;FREQ=Once\r\n");
    // No row picked: nothing goes, and the file is rewritten from the list all the same.
    ASSERT_TRUE(writeAll(f.dir.filePath("orvik.al"), "stale\r\n"));
    // Nothing is removed, but the rewrite succeeds, so the call still returns true and replaces
    // the stale content.
    EXPECT_TRUE(core->deleteAlarm(-1));
    EXPECT_EQ(readAll(f.dir.filePath("orvik.al")), "TIME=9:00 PM;FREQ=Once\r\n");
}

TEST_F(ClockCoreTest, AFailedSaveIsReportedAndTheChangeHoldsForThisRun) {
    Fixture f;
    // Where the files should be, directories stand: nothing can be written there, as root too.
    ASSERT_TRUE(QDir(f.dir.path()).mkdir("orvik.con"));
    ASSERT_TRUE(QDir(f.dir.path()).mkdir("orvik.al"));
    auto core = f.make();
    int settingsFailed = 0;
    QObject::connect(core.get(), &ClockCore::settingsSaveFailed,
                     [&settingsFailed] { ++settingsFailed; });
    int alarmsFailed = 0;
    QObject::connect(&core->alarms(), &AlarmListModel::saveFailed,
                     [&alarmsFailed] { ++alarmsFailed; });
    int order = 0;
    QObject::connect(core.get(), &ClockCore::playOrderChanged, [&order] { ++order; });

    // The save fails and returns false, but the player still takes the change and playOrderChanged
    // is still emitted.
    EXPECT_FALSE(core->setShuffle(true));
    EXPECT_EQ(settingsFailed, 1);
    EXPECT_EQ(order, 1);
    EXPECT_EQ(core->player().shuffle(), 1);

    // Adding keeps the row despite the failed save. Deleting below also fails to save yet removes
    // the row, leaving the list out of step with the file.
    EXPECT_FALSE(core->addAlarm({QStringLiteral("7:30 AM"), QStringLiteral("Once")}));
    EXPECT_EQ(alarmsFailed, 1);
    EXPECT_EQ(core->alarms().count(), 1);
    EXPECT_FALSE(core->deleteAlarm(0));
    EXPECT_EQ(alarmsFailed, 2);
    EXPECT_EQ(core->alarms().count(), 0);
}

TEST_F(ClockCoreTest, RingingAndPlaybackCommandsReachTheTickerAndThePlayer) {
    Fixture f;
    ASSERT_TRUE(writeAll(f.dir.filePath("orvik.pl"), "FILE=/music/a.mp3\r\nFILE=/music/b.mp3\r\n"));
    auto core = f.make();
    // Row 1 is the second playlist entry, /music/b.mp3.
    core->playRow(1);
    EXPECT_EQ(f.players.opened(), QStringList{"/music/b.mp3"});
    EXPECT_TRUE(core->player().isPlaying());
    core->stopPlayback();
    EXPECT_FALSE(core->player().isPlaying());

    ASSERT_TRUE(core->addAlarm({QStringLiteral("7:30 AM"), QStringLiteral("Every Day")}));
    f.run(*core, 3);
    ASSERT_TRUE(core->ticker().isRinging());
    // Snoozing stops the sound and adds a one-off alarm five minutes on, 7:35 AM, as row 1. It is
    // not written to the file.
    core->snooze();
    EXPECT_FALSE(core->player().isPlaying());
    f.run(*core, 1);  // the tick that finds the sound gone ends the ringing
    EXPECT_FALSE(core->ticker().isRinging());
    ASSERT_EQ(core->alarms().count(), 2);
    EXPECT_EQ(core->alarms().timeAt(1), QStringLiteral("7:35 AM"));

    // 300 more one-second ticks reach 7:35, where the snooze alarm rings.
    f.run(*core, 5 * 60);
    ASSERT_TRUE(core->ticker().isRinging());
    core->stopAlarm();
    EXPECT_FALSE(core->player().isPlaying());
    f.run(*core, 1);
    EXPECT_FALSE(core->ticker().isRinging());
    // The snooze's alarm went when it rang; the file never held it.
    EXPECT_EQ(core->alarms().count(), 1);
    EXPECT_EQ(readAll(f.dir.filePath("orvik.al")), "TIME=7:30 AM;FREQ=Every Day\r\n");
}

TEST_F(ClockCoreTest, UnmuteForAlarmsIsReadSavedAnnouncedAndCarriedOut) {
    Fixture f;
    ASSERT_TRUE(writeAll(f.dir.filePath("tivora.con"), "UNMUTEFORALARMS=0\r\n"));
    // make(true) gives the core a sound server, so f.server is set once the core asks for one.
    auto core = f.make(true);
    EXPECT_FALSE(core->unmuteForAlarms());
    QList<bool> announced;
    QObject::connect(core.get(), &ClockCore::unmuteForAlarmsChanged,
                     [&announced](bool on) { announced << on; });

    core->alarms().AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
    core->playlist().AddPlaylistFile(QStringLiteral("/music/a.mp3"));
    f.run(*core, 3);
    ASSERT_TRUE(core->ticker().isRinging());
    ASSERT_NE(f.server, nullptr);
    // A muted output is shown. With unmuting off, as read from tivora.con, nothing is written to
    // it.
    f.server->showStream(OutputLevel{QStringLiteral("speakers"), true, {OutputLevel::kFull}});
    EXPECT_EQ(f.server->writes, 0);  // off, as the file has it

    // Turning the option on while ringing acts at once, and writes tivora.con as well.
    core->setUnmuteForAlarms(true);  // ticked while ringing: the muted output is raised
    EXPECT_FALSE(f.server->outputs[QStringLiteral("speakers")].muted);
    EXPECT_EQ(readAll(f.dir.filePath("tivora.con")), "UNMUTEFORALARMS=1\r\n");
    core->setUnmuteForAlarms(true);
    EXPECT_EQ(announced, QList<bool>{true});  // a choice made again is no news
    core->stopAlarm();
}

TEST_F(ClockCoreTest, AnUnmuteChoiceThatCannotBeSavedIsToldAndHeldInMemory) {
    Fixture f;
    auto core = f.make();
    // The directory is made after construction, so only the save fails, not the read.
    ASSERT_TRUE(QDir(f.dir.path()).mkdir(QStringLiteral("tivora.con")));  // not a file
    QStringList failures;
    QObject::connect(core.get(), &ClockCore::settingsSaveFailed,
                     [&failures](const QString& reason) { failures << reason; });
    core->setUnmuteForAlarms(false);
    EXPECT_EQ(failures.size(), 1);
    // The failed save is reported once, and the chosen value is kept in memory anyway.
    EXPECT_FALSE(core->unmuteForAlarms());
}

// What a core is given nothing for stays out of reach: it rings without a player, a wake
// timer, a sleep lock or a sound server.
TEST_F(ClockCoreTest, UnsetServicesAreNone) {
    QTemporaryDir dir;
    FakeClock clock{
        QDateTime(QDate(2026, 12, 11), QTime(7, 29, 58), QTimeZone::utc()).toMSecsSinceEpoch()};
    ASSERT_TRUE(writeAll(dir.filePath("orvik.al"), "TIME=7:30 AM;FREQ=Once\r\n"));
    ASSERT_TRUE(writeAll(dir.filePath("orvik.pl"), "FILE=/music/a.mp3\r\n"));
    // Only dataDir and clock are set. The player factory, random source and every other factory
    // stay empty.
    ClockServices services;
    services.dataDir = dir.path();
    services.clock = &clock;
    ClockCore core(services);
    QCoreApplication::processEvents();
    for (int i = 0; i < 3; ++i) {
        CoreAccess::ticker(core).tick();
        clock.advance(1000);
    }
    EXPECT_TRUE(core.ticker().isRinging());
    // With no player factory nothing is opened, yet the alarm still rings.
    EXPECT_EQ(core.player().currentPlayer(), nullptr);
    core.stopAlarm();
    // One tick after stopAlarm ends the ringing.
    CoreAccess::ticker(core).tick();
    EXPECT_FALSE(core.ticker().isRinging());
}

}  // namespace
