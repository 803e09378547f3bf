/*
 * Tests Player's track order, stopping and signals against a fake player factory and scripted
 * random draws over a Playlist kept in a temporary data directory. The fixture builds the
 * directory, playlist, factory and random source before the Player, which is handed the playlist,
 * factory and random source. Each test fills rows, starts playback with PlayTrack, PlaySelected or
 * startAlarm, and simulates a track running out with endAndAdvance. It then checks which rows were
 * opened, the rows' status texts, the shuffle pool and the signals emitted.
 */
#include "playlist/player.h"
#include "support/fakeclock.h"
#include "support/fakeplayer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

class PlayerTest : public testing::Test {
protected:
    // Every playlist write lands in the test's own temporary directory; fill uses AddPlaylistFile,
    // which the playlist tests show adds rows in memory without writing the file.
    void SetUp() override { playlist.setDataDir(dir.path()); }

    void fill(int n) {
        for (int i = 0; i < n; ++i) {
            playlist.AddPlaylistFile(QStringLiteral("/m/%1.mp3").arg(i));
        }
    }
    // One tick after the open track has played out.
    void endAndAdvance() {
        // The fake track is marked finished first; AdvanceTrack is the tick that notices the end
        // and opens the next row, so calling it alone only updates the position.
        players.endTrack();
        player.AdvanceTrack();
    }
    // The row numbers of the tracks opened so far.
    std::vector<int> rowsOpened() const {
        std::vector<int> rows;
        for (const QString& p : players.opened()) {
            // Paths are "/m/<row>.mp3", so the row is what lies between the 3-character prefix and
            // the 4-character extension: "/m/12.mp3" has size 9, and mid(3, 2) gives "12".
            rows.push_back(p.mid(3, p.size() - 7).toInt());
        }
        return rows;
    }

    // Members are built in declaration order, so the directory, playlist, factory and random
    // source all exist before the Player that is constructed from them.
    QTemporaryDir dir;
    Playlist playlist;
    FakePlayerFactory players;
    // With pool [0,1,2]: 1 mod 3 picks row 1, 0 mod 2 on [0,2] picks row 0, and 5 mod 1 picks row
    // 2, giving {1, 0, 2}; on repeat 2 mod 3, 7 mod 2 and 3 mod 1 give {2, 1, 0}, then 1 mod 3
    // gives row 1 again.
    ScriptedRandom random{{1, 0, 5, 2, 7, 3}};
    Player player{playlist, players.factory(), random};
};

struct OrderCase {
    qint32 shuffle;
    qint32 loop;
    std::vector<int> rows;  // what plays, up to 7 tracks
    // True when playback must end by itself within the seven tracks the loop allows.
    bool stops;
};

// gtest calls this to print a case in failure messages instead of a byte dump.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << "SHUFFLE=" << c.shuffle << " LOOP=" << c.loop << " plays "
        << testing::PrintToString(c.rows) << (c.stops ? " and stops" : " and goes on");
}

class PlayOrder : public PlayerTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(PlayOrder, FromAlarmStart) {
    const OrderCase& c = GetParam();
    fill(3);
    player.setShuffle(c.shuffle);
    player.setLoop(c.loop);
    int bandRepaints = 0;
    int positionUpdates = 0;
    QObject::connect(&player, &Player::positionBandRepaint, [&] { ++bandRepaints; });
    QObject::connect(&player, &Player::positionUpdate, [&] { ++positionUpdates; });

    // With three rows already in the list, startAlarm returns the row to begin with and adds no
    // default sound.
    EXPECT_TRUE(player.PlayTrack(player.startAlarm("/default.wma")));
    // The cap of seven opens keeps the repeating cases from looping forever.
    while (player.isPlaying() && players.opened().size() < 7) {
        endAndAdvance();
    }
    EXPECT_EQ(rowsOpened(), c.rows);
    EXPECT_EQ(player.isPlaying(), !c.stops);
    EXPECT_EQ(playlist.count(), 3);  // a full playlist gets no default sound
    if (c.stops) {
        // A shuffle that has played out repaints the band; the end of the list reads it.
        EXPECT_EQ(bandRepaints, c.shuffle ? 1 : 0);
        EXPECT_EQ(positionUpdates, c.shuffle ? 0 : 1);
        EXPECT_EQ(players.current(), nullptr);
        // Once the list has played out, no row is left marked as playing.
        EXPECT_EQ(playlist.status(c.rows.back()), "");
    }
    if (c.shuffle) {
        // Each full group of three opened rows must be a permutation of 0..2, so every shuffle
        // cycle plays each row exactly once; the seventh row of a repeating case starts a cycle
        // that is not checked.
        for (size_t start = 0; start + 3 <= c.rows.size(); start += 3) {
            std::vector<int> cycle(c.rows.begin() + start, c.rows.begin() + start + 3);
            std::sort(cycle.begin(), cycle.end());
            EXPECT_EQ(cycle, std::vector<int>({0, 1, 2})) << "cycle at " << start;
        }
    }
}

// Draws 1, 0, 5, 2, 7, 3, ... modulo the pool's size.
INSTANTIATE_TEST_SUITE_P(ShuffleRepeat, PlayOrder,
                         testing::Values(OrderCase{0, 0, {0, 1, 2}, true},
                                         OrderCase{0, 1, {0, 1, 2, 0, 1, 2, 0}, false},
                                         OrderCase{1, 0, {1, 0, 2}, true},
                                         OrderCase{1, 1, {1, 0, 2, 2, 1, 0, 1}, false}),
                         [](const testing::TestParamInfo<OrderCase>& info) {
                             // Builds names such as "ShuffledRepeated"; each of the four cases
                             // must get a different one.
                             return std::string(info.param.shuffle ? "Shuffled" : "InOrder") +
                                    (info.param.loop ? "Repeated" : "Once");
                         });

// A shuffled cycle of one row with repeat off plays that row once, then stops.
TEST_F(PlayerTest, OneEntryShuffledPlaysOnce) {
    fill(1);
    player.setShuffle(1);
    player.PlayTrack(player.startAlarm("/default.wma"));
    endAndAdvance();
    EXPECT_EQ(rowsOpened(), std::vector<int>({0}));
    EXPECT_FALSE(player.isPlaying());
}

// On an empty list the alarm adds the default sound as row 0, named from the path without folder
// or extension, and turns repeat on, so two track ends give three opens; the entry stays in memory
// only.
TEST_F(PlayerTest, AlarmOnEmptyPlaylistAddsDefaultSoundAndRepeat) {
    EXPECT_EQ(player.startAlarm("/data/Default Alarm Sound 1.wma"), 0);
    EXPECT_EQ(player.loop(), 1);
    ASSERT_EQ(playlist.count(), 1);
    EXPECT_EQ(playlist.entries().at(0).sName, "Default Alarm Sound 1");
    EXPECT_FALSE(QFile::exists(playlist.filePath()));
    ASSERT_TRUE(player.PlayTrack(0));
    endAndAdvance();
    endAndAdvance();
    EXPECT_EQ(players.opened().size(), 3);
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(PlayerTest, PlaySelectedStartsACycleWithoutTheChosenRow) {
    fill(5);
    player.setShuffle(1);
    player.PlaySelected(2);
    // Choosing row 2 with shuffle on starts a fresh cycle of five rows minus the chosen one,
    // keeping the others in order.
    EXPECT_EQ(playlist.shufflePool(), QList<qint32>({0, 1, 3, 4}));
    EXPECT_EQ(player.currentIndex(), 2);
    EXPECT_EQ(rowsOpened(), std::vector<int>({2}));

    player.setShuffle(0);
    player.PlaySelected(2);
    endAndAdvance();
    // With shuffle off, playing row 2 again and letting it end opens row 3 and moves the status
    // text with it.
    EXPECT_EQ(rowsOpened(), std::vector<int>({2, 2, 3}));
    EXPECT_EQ(playlist.status(3), "Playing");
    EXPECT_EQ(playlist.status(2), "");

    // Rows -1 and 5 are outside the five-row list and open nothing.
    player.PlaySelected(-1);
    player.PlaySelected(5);
    EXPECT_EQ(players.opened().size(), 3);
}

// Two rows share a file name in different folders, so the title is "Song" both times, while the
// opened paths show which file each row played.
TEST_F(PlayerTest, EachRowPlaysItsOwnFile) {
    playlist.AddPlaylistFile("/one/Song.mp3");
    playlist.AddPlaylistFile("/two/Song.mp3");
    QStringList titles;
    QObject::connect(&player, &Player::titleChanged, [&](const QString& t) { titles << t; });
    ASSERT_TRUE(player.PlayTrack(0));
    EXPECT_EQ(players.opened(), QStringList({"/one/Song.mp3"}));
    EXPECT_EQ(playlist.status(0), "Playing");
    EXPECT_EQ(playlist.status(1), "");
    player.PlaySelected(1);
    EXPECT_EQ(players.opened().last(), "/two/Song.mp3");
    EXPECT_EQ(playlist.status(0), "");
    EXPECT_EQ(playlist.status(1), "Playing");
    EXPECT_EQ(titles, QStringList({"Song", "Song"}));
    // Switching rows closes the previous fake player exactly once.
    EXPECT_EQ(players.closed(), 1);
    EXPECT_EQ(players.current()->plays(), 1);
}

TEST_F(PlayerTest, PlayTrackOutOfRangeChangesNothing) {
    EXPECT_FALSE(player.PlayTrack(0));  // empty playlist
    fill(3);
    ASSERT_TRUE(player.PlayTrack(1));
    MediaPlayer* playing = player.currentPlayer();
    int emitted = 0;
    QObject::connect(&player, &Player::titleChanged, [&] { ++emitted; });
    QObject::connect(&player, &Player::playingChanged, [&] { ++emitted; });
    // Negative, one-past-the-end and huge rows are all refused without replacing the current
    // player, opening a file or emitting a title or playing change.
    for (int n : {-1, 3, 1 << 30}) {
        EXPECT_FALSE(player.PlayTrack(n)) << n;
    }
    EXPECT_EQ(player.currentPlayer(), playing);
    EXPECT_EQ(players.opened().size(), 1);
    EXPECT_EQ(playlist.status(1), "Playing");
    EXPECT_EQ(emitted, 0);
}

// Stopping with nothing loaded still emits an empty title and playing=false, but leaves a hand-set
// pool and the index alone.
TEST_F(PlayerTest, StopWhenIdleOnlyResets) {
    fill(3);
    playlist.shufflePool() = {2, 0};
    QStringList titles;
    QList<bool> playing;
    QObject::connect(&player, &Player::titleChanged, [&](const QString& t) { titles << t; });
    QObject::connect(&player, &Player::playingChanged, [&](bool p) { playing << p; });
    player.StopPlayback();
    EXPECT_EQ(titles, QStringList({""}));
    EXPECT_EQ(playing, QList<bool>({false}));
    EXPECT_TRUE(players.opened().isEmpty());
    EXPECT_EQ(playlist.shufflePool(), QList<qint32>({2, 0}));
    EXPECT_EQ(player.currentIndex(), 0);
}

TEST_F(PlayerTest, StopKeepsIndexAndPool) {
    fill(4);
    player.setShuffle(1);
    player.PlaySelected(3);
    player.StopPlayback();
    EXPECT_EQ(players.current(), nullptr);
    EXPECT_EQ(player.currentTitle(), "");
    EXPECT_EQ(player.currentIndex(), 3);
    // Stopping keeps the index and the pool left by PlaySelected(3) on four rows, so a later
    // advance can resume the cycle.
    EXPECT_EQ(playlist.shufflePool(), QList<qint32>({0, 1, 2}));
    EXPECT_EQ(playlist.status(3), "");
}

TEST_F(PlayerTest, TickWhilePlayingOnlyUpdatesThePosition) {
    fill(2);
    player.PlayTrack(0);
    int updates = 0;
    QObject::connect(&player, &Player::positionUpdate, [&] { ++updates; });
    // The track has a position but has not ended, so each tick only reports the position.
    players.current()->setPosition(1000);
    player.AdvanceTrack();
    player.AdvanceTrack();
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(players.opened().size(), 1);
}

TEST_F(PlayerTest, FailedTrackMovesOnAtTheNextTick) {
    fill(3);
    // A file that fails to open still marks its row as playing; the next tick moves on to row 1.
    players.failOnOpen("/m/0.mp3");
    player.PlayTrack(0);
    EXPECT_EQ(playlist.status(0), "Playing");
    player.AdvanceTrack();
    EXPECT_EQ(rowsOpened(), std::vector<int>({0, 1}));
    players.current()->setPosition(500);
    // A failure part way through the track is handled like a failed open: the next tick opens row
    // 2.
    players.failTrack();
    player.AdvanceTrack();
    EXPECT_EQ(rowsOpened(), std::vector<int>({0, 1, 2}));
}

TEST_F(PlayerTest, RepeatOverAnEmptiedPlaylistStops) {
    fill(2);
    player.setLoop(1);
    player.PlayTrack(1);
    // Both rows are removed while row 1 plays with repeat on; with nothing left to repeat, the
    // next tick stops instead of reopening a row.
    playlist.RemoveSelected({0, 1});
    endAndAdvance();
    EXPECT_FALSE(player.isPlaying());
    player.setShuffle(1);
    playlist.AddPlaylistFile("/m/0.mp3");
    player.PlayTrack(0);
    playlist.RemoveSelected({0});
    endAndAdvance();
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(PlayerTest, TogglesFlipBetweenZeroAndOne) {
    player.toggleShuffle();
    player.toggleLoop();
    EXPECT_EQ(player.shuffle(), 1);
    EXPECT_EQ(player.loop(), 1);
    player.toggleShuffle();
    EXPECT_EQ(player.shuffle(), 0);
    // With no track loaded a tick opens nothing.
    player.AdvanceTrack();  // nothing loaded: nothing happens
    EXPECT_TRUE(players.opened().isEmpty());
}

}  // namespace
