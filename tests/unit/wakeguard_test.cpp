/*
 * Tests WakeGuard, which sits between the alarm list and ticker on one side and a wake timer and a
 * sleep inhibitor lock on the other. The guard sets the timer one minute before the next alarm, or
 * for the alarm's minute itself inside that last minute, and looks again whenever the list, the
 * clock or a ring changes. It holds the lock from a wake-up or a ring until the ring stops, or
 * until a short hold passes with no ring. List changes reach the guard only through the event
 * loop, which is why tests call `settle` after them. Every scenario uses a fake clock on Friday 11
 * December 2026, in UTC.
 */
#include "app/wakeguard.h"

#include "alarms/alarmlistmodel.h"
#include "app/alarmticker.h"
#include "playlist/player.h"
#include "playlist/playlist.h"
#include "support/eventloop.h"
#include "support/fakeclock.h"
#include "support/fakeplayer.h"
#include "support/fakewake.h"
#include "support/localzone.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

// Seconds since the epoch for a day of December 2026 in UTC, the form in which the fake timer
// reports its expiry time.
qint64 utcSecs(int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(2026, 12, d), QTime(h, mi, s), QTimeZone::utc()).toSecsSinceEpoch();
}

// The real ticker with a fake clock and player, and the guard between it, a fake wake timer
// and a fake inhibitor lock.
struct Fixture {
    // With the zone set to UTC, the alarm times in the list equal the `utcSecs` values.
    LocalZone zone{"UTC"};
    QTemporaryDir dir;
    FakeClock clock{utcSecs(11, 7, 0) * 1000};  // Friday 11 December 2026, 7:00 AM
    FakePlayerFactory players;
    ScriptedRandom random{{0}};
    Playlist playlist;
    Player player{playlist, players.factory(), random};
    AlarmListModel alarms;
    std::unique_ptr<AlarmTicker> ticker;
    FakeWakeTimer wake;
    FakeSleepInhibitor lock;
    std::unique_ptr<WakeGuard> guard;

    // The ticker and guard are built only after the data directories are set. The first `settle`
    // lets the guard process the empty list before any test checks it.
    Fixture() {
        playlist.setDataDir(dir.path());
        alarms.setDataDir(dir.path());
        ticker = std::make_unique<AlarmTicker>(clock, alarms, playlist, player, players.factory());
        ticker->setDataDir(dir.path());
        guard = std::make_unique<WakeGuard>(clock, alarms, *ticker, wake, lock);
        settle();
    }

    // Lets the guard see changes to the list, as the event loop would.
    void settle() { QCoreApplication::processEvents(); }
    void add(const char* entry) {
        alarms.AddAlarmEntry(QString::fromLatin1(entry));
        settle();
    }
    // One tick a second until the clock reads `secs`.
    void runTo(qint64 secs) {
        // Ticks once for each whole second before advancing the clock, then once more at `secs`,
        // so the state at `secs` has been processed.
        while (clock.nowMs() / 1000 < secs) {
            ticker->tick();
            clock.advance(1000);
        }
        ticker->tick();
    }
};

class WakeGuardTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ensureCoreApplication(); }
};

TEST_F(WakeGuardTest, KeepsTheTimerAMinuteBeforeTheNextAlarmAsTheListChanges) {
    Fixture f;
    EXPECT_EQ(f.wake.armedFor(), -1);
    f.add("8:00 AM;FREQ=Every Day");
    // -1 means the timer is not set. The daily 8:00 alarm sets it for 7:59.
    EXPECT_EQ(f.wake.armedFor(), utcSecs(11, 7, 59));
    f.add("7:30 AM;FREQ=Once");
    EXPECT_EQ(f.wake.armedFor(), utcSecs(11, 7, 29));
    f.add("6:00 AM;FREQ=Every Monday");  // passed today: not before the others
    EXPECT_EQ(f.wake.armedFor(), utcSecs(11, 7, 29));
    // Index 1 is the 7:30 "Once" alarm, in the order the entries were added.
    f.alarms.deleteAt(1);
    f.settle();
    EXPECT_EQ(f.wake.armedFor(), utcSecs(11, 7, 59));
    f.alarms.deleteAt(0);
    f.settle();
    EXPECT_EQ(f.wake.armedFor(), utcSecs(14, 5, 59));  // the Monday one
    f.alarms.deleteAt(0);
    f.settle();
    EXPECT_EQ(f.wake.armedFor(), -1);
}

TEST_F(WakeGuardTest, ManyChangesInOneGoAreOneLookAtTheList) {
    Fixture f;
    const int before = f.wake.arms();
    for (int i = 0; i < 20; ++i) {
        f.alarms.AddAlarmEntry(QStringLiteral("9:%1 AM;FREQ=Every Day").arg(10 + i));
    }
    f.settle();
    // The 20 changes made before the event loop ran lead to a single new timer setting, for 9:09,
    // one minute before the earliest alarm at 9:10.
    EXPECT_EQ(f.wake.arms(), before + 1);
    EXPECT_EQ(f.wake.armedFor(), utcSecs(11, 9, 9));
}

TEST_F(WakeGuardTest, InsideTheLastMinuteTheTimerIsSetForTheMinuteItself) {
    Fixture f;
    // At 7:29:30, a minute before 7:30 has already passed, so the timer is set for the alarm
    // minute itself.
    f.clock.set(utcSecs(11, 7, 29, 30) * 1000);
    f.add("7:30 AM;FREQ=Every Day");
    EXPECT_EQ(f.wake.armedFor(), utcSecs(11, 7, 30));
}

TEST_F(WakeGuardTest, WakeUpHoldsTheLockThroughTheRingUntilStop) {
    Fixture f;
    f.add("7:30 AM;FREQ=Every Day");
    f.runTo(utcSecs(11, 7, 29));
    // Simulates the timer waking the machine: the lock is taken then, before the alarm rings.
    f.wake.expire();
    EXPECT_TRUE(f.lock.isHeld());
    EXPECT_EQ(f.wake.armedFor(), utcSecs(11, 7, 30));  // a sleep now still wakes for it
    f.runTo(utcSecs(11, 7, 30));
    ASSERT_TRUE(f.ticker->isRinging());
    EXPECT_TRUE(f.lock.isHeld());
    EXPECT_EQ(f.wake.armedFor(), utcSecs(12, 7, 29));  // tomorrow's
    f.runTo(utcSecs(11, 7, 33));
    EXPECT_TRUE(f.lock.isHeld());  // rings past the wake-up's couple of minutes
    f.ticker->StopAlarm();
    f.ticker->tick();
    EXPECT_FALSE(f.lock.isHeld());
    // Only one reason was recorded, so the lock taken at the wake-up was kept through the ring
    // rather than taken again.
    EXPECT_EQ(f.lock.reasons(), QStringList{QStringLiteral("An alarm is due")});
}

TEST_F(WakeGuardTest, RingWhileAwakeHoldsTheLockUntilThePlaylistEnds) {
    Fixture f;
    f.playlist.AddPlaylistFile(QStringLiteral("/music/one.mp3"));
    f.add("7:30 AM;FREQ=Once");
    f.runTo(utcSecs(11, 7, 30));
    ASSERT_TRUE(f.ticker->isRinging());
    // A ring that no wake-up came before takes the lock with its own reason.
    EXPECT_EQ(f.lock.reasons(), QStringList{QStringLiteral("An alarm is ringing")});
    EXPECT_EQ(f.wake.armedFor(), -1);  // the "Once" alarm has gone, and with it the last
    // When the only track finishes, the ring ends within the next few ticks and the lock is
    // released.
    f.players.current()->finish();
    f.runTo(utcSecs(11, 7, 30, 3));
    ASSERT_FALSE(f.ticker->isRinging());
    EXPECT_FALSE(f.lock.isHeld());
}

TEST_F(WakeGuardTest, SnoozeReleasesTheLockAndSetsTheTimerForTheSnoozeAlarm) {
    Fixture f;
    f.add("7:30 AM;FREQ=Every Day");
    f.runTo(utcSecs(11, 7, 30));
    ASSERT_TRUE(f.lock.isHeld());
    f.ticker->Snooze();
    // Lets the guard see the snooze alarm that `Snooze` added to the list.
    f.settle();
    f.ticker->tick();
    EXPECT_FALSE(f.lock.isHeld());
    EXPECT_EQ(f.wake.armedFor(), utcSecs(11, 7, 34));  // the snooze alarm at 7:35
}

TEST_F(WakeGuardTest, WakeUpThatNoRingFollowsLetsTheMachineSleepAgain) {
    Fixture f;
    // Shortens the hold after a wake-up so the test only has to wait briefly for its release.
    f.guard->setWakeHoldMs(10);
    f.add("7:30 AM;FREQ=Every Day");
    f.runTo(utcSecs(11, 7, 29));
    f.alarms.deleteAt(0);  // gone before its minute, say
    f.wake.expire();
    ASSERT_TRUE(f.lock.isHeld());
    QDeadlineTimer deadline(2000);
    // Runs the event loop until the hold timer releases the lock, with a limit of 2 seconds.
    while (f.lock.isHeld() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    EXPECT_FALSE(f.lock.isHeld());
}

TEST_F(WakeGuardTest, ResumeLooksAtTheClockAtOnceAndRingsTheLateAlarm) {
    Fixture f;
    f.add("7:30 AM;FREQ=Every Day");
    f.runTo(utcSecs(11, 7, 20));
    f.clock.jumpTo(utcSecs(11, 7, 33) * 1000);  // slept through 7:30, with no tick since
    // Resuming must check the clock at once, without waiting for the next tick, so the alarm
    // missed at 7:30 rings now.
    f.lock.resume();
    EXPECT_TRUE(f.ticker->isRinging());
    EXPECT_TRUE(f.lock.isHeld());
    EXPECT_EQ(f.wake.armedFor(), utcSecs(12, 7, 29));
}

TEST_F(WakeGuardTest, ClockChangeSetsTheTimerAgain) {
    Fixture f;
    f.add("7:30 AM;FREQ=Every Day");
    f.runTo(utcSecs(11, 7, 10));
    f.clock.jumpTo(utcSecs(11, 9, 0) * 1000);  // set forward past the alarm, long ago
    f.ticker->tick();
    // An alarm that the clock jumped far past does not ring, and the timer moves to tomorrow's
    // 7:29.
    EXPECT_FALSE(f.ticker->isRinging());
    EXPECT_EQ(f.wake.armedFor(), utcSecs(12, 7, 29));
    f.clock.jumpTo(utcSecs(11, 6, 0) * 1000);  // and back before it
    f.ticker->tick();
    EXPECT_EQ(f.wake.armedFor(), utcSecs(11, 7, 29));
}

// The spent timer must be set again when the clock goes back before its time.
TEST_F(WakeGuardTest, ExpiredTimeIsSetAgainWhenTheClockGoesBack) {
    Fixture f;
    f.add("7:30 AM;FREQ=Every Day");
    f.runTo(utcSecs(11, 7, 29, 10));
    f.wake.expire();
    // After the wake-up, the clock goes back to 7:00, before the timer's 7:29.
    f.clock.jumpTo(utcSecs(11, 7, 0) * 1000);
    f.ticker->tick();
    EXPECT_EQ(f.wake.armedFor(), utcSecs(11, 7, 29));
}

TEST_F(WakeGuardTest, WithoutWakingTheAlarmStillRingsAndHoldsTheLock) {
    Fixture f;
    // With waking not allowed, the alarm still has to ring through the ticker, and the lock is
    // still taken.
    f.wake.setAllowed(false);
    f.add("7:30 AM;FREQ=Every Day");
    f.runTo(utcSecs(11, 7, 30));
    EXPECT_TRUE(f.ticker->isRinging());
    EXPECT_TRUE(f.lock.isHeld());
}

}  // namespace
