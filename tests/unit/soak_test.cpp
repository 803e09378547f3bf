// A week of the one-second tick in a few seconds: alarms ringing every morning, snoozed and
// stopped, tracks ending one after another through shuffle cycles. Afterwards the lists, the
// files, the players and the open files are what they were at the start.
#include "alarms/alarmlistmodel.h"
#include "app/alarmticker.h"
#include "platform/gst/gstplayer.h"
#include "playlist/player.h"
#include "playlist/playlist.h"
#include "support/eventloop.h"
#include "support/fakeclock.h"
#include "support/fakeplayer.h"
#include "support/filecontent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int openFiles() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System).size());
}

long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

constexpr int kDay = 86400;
constexpr int at(int hour, int minute) {
    return hour * 3600 + minute * 60;
}

}  // namespace

TEST(Soak, AWeekOfTicksLeavesListsFilesAndPlayersAsTheyWere) {
    setenv("TZ", "UTC", 1);
    tzset();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 2026-12-14 is a Monday; the Wednesday of that week is the 16th.
    const QByteArray alarmFile =
        "TIME=7:00 AM;FREQ=Every Day\r\n"
        "TIME=9:30 PM;FREQ=Every Wednesday\r\n"
        "TIME=6:15 PM;FREQ=On 12/16/2026\r\n";
    QByteArray playlistFile;
    for (int i = 0; i < 5; ++i) {
        playlistFile += "FILE=/music/track " + QByteArray::number(i) + ".mp3\r\n";
    }
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("orvik.al")), alarmFile));
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("orvik.pl")), playlistFile));

    FakeClock clock(
        QDateTime(QDate(2026, 12, 14), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    FakePlayerFactory players;
    ScriptedRandom random({3, 17, 4, 11, 25, 6, 8, 30000, 1});
    Playlist playlist;
    playlist.setDataDir(dir.path());
    ASSERT_TRUE(playlist.ReadPlaylistFile());
    Player player(playlist, players.factory(), random);
    player.setLoop(1);
    player.setShuffle(1);
    AlarmListModel alarms;
    alarms.setDataDir(dir.path());
    ASSERT_TRUE(alarms.ReadAlarmFile());
    AlarmTicker ticker(clock, alarms, playlist, player, players.factory());
    ticker.setDataDir(dir.path());

    const int filesBefore = openFiles();
    const long rssBefore = residentKiB();
    const auto childrenBefore = ticker.children().size() + player.children().size();
    int fired = 0;
    int snoozes = 0;
    int tracksEnded = 0;
    bool wasRinging = false;
    for (int second = 0; second < 7 * kDay; ++second) {
        ticker.tick();
        const bool ringing = ticker.isRinging();
        fired += ringing && !wasRinging ? 1 : 0;
        wasRinging = ringing;
        const int ofDay = second % kDay;
        if (ringing && ofDay % 150 == 0) {
            players.endTrack();  // each track plays two and a half minutes
            ++tracksEnded;
        }
        if (ringing && ofDay == at(7, 20)) {
            ticker.Snooze();  // rings again at 7:25
            ++snoozes;
        }
        if (ringing && (ofDay == at(7, 40) || ofDay == at(18, 25) || ofDay == at(21, 40))) {
            ticker.StopAlarm();
        }
        clock.advance(1000);
    }
    ticker.tick();

    std::printf(
        "a week of ticks: %d alarms rang, %d snoozes, %d tracks ended, %d players "
        "opened; resident memory %ld KiB before, %ld KiB after\n",
        fired, snoozes, tracksEnded, static_cast<int>(players.opened().size()), rssBefore,
        residentKiB());
    EXPECT_EQ(fired, 7 + 7 + 1 + 1);  // every morning and its snooze, Wednesday twice more
    EXPECT_EQ(snoozes, 7);
    EXPECT_FALSE(ticker.isRinging());
    EXPECT_EQ(players.opened().size() - players.closed(), 0) << "a player was left open";
    EXPECT_GT(tracksEnded, 7 * 10);
    EXPECT_EQ(QSet<QString>(players.opened().begin(), players.opened().end()).size(), 5)
        << "shuffle cycles reach every track";

    EXPECT_EQ(alarms.count(), 3);  // each snooze alarm went when it rang
    EXPECT_EQ(readAll(alarms.filePath()), alarmFile);
    EXPECT_EQ(playlist.count(), 5);
    EXPECT_LE(playlist.shufflePool().size(), 5);
    EXPECT_EQ(readAll(playlist.filePath()), playlistFile);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_EQ(openFiles(), filesBefore);
    EXPECT_EQ(ticker.children().size() + player.children().size(), childrenBefore);
}

// Each track of a playlist is a GStreamer pipeline of its own. One that outlives its player
// costs some hundred kilobytes: a night of short tracks would fill the memory.
TEST(Soak, TracksPlayedOneAfterAnotherGiveTheirMemoryBack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
#endif
    setenv("TIVORA_AUDIO_SINK", "fakesink sync=false", 1);  // as fast as it decodes
    ensureCoreApplication();
    auto playOnce = [] {
        std::unique_ptr<MediaPlayer> player =
            gstPlayerFactory()(QStringLiteral(TIVORA_TEST_DATA "/audio/tone.wav"));
        player->setVolume(500);
        player->play();
        const QDeadlineTimer deadline(30000);
        while (player->endMs() != player->positionMs() && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        ASSERT_EQ(player->endMs(), player->positionMs());
        ASSERT_FALSE(player->hasFailed());
    };
    for (int i = 0; i < 5; ++i) {  // plugins loaded, caches filled
        playOnce();
    }
    const long before = residentKiB();
    constexpr int kTracks = 40;
    for (int i = 0; i < kTracks; ++i) {
        playOnce();
    }
    QCoreApplication::processEvents();
    const long growth = residentKiB() - before;
    std::printf("%d tracks: resident memory grew by %ld KiB\n", kTracks, growth);
    EXPECT_LT(growth, 3 * 1024) << "about " << growth / kTracks << " KiB kept per track";
}
