/*
 * Tests RingingSound, which plays an alarm's playlist through Player while watching a fake sound
 * server. It keeps ringing through lost or missing outputs by reopening the same track, and passes
 * over silent or too-short tracks to the default sound and then the built-in tone. It judges
 * whether the alarm is heard from the server's view of the stream, and may unmute outputs and put
 * them back afterwards. Ringing builds these parts on a temporary directory and loads the playlist
 * from its file.
 */
#include "app/ringingsound.h"
#include "platform/gst/gsttone.h"
#include "playlist/player.h"
#include "playlist/playlist.h"
#include "support/eventloop.h"
#include "support/fakeclock.h"
#include "support/fakeplayer.h"
#include "support/fakesoundserver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr quint32 kFull = OutputLevel::kFull;
// Half of full volume is the level the unmute tests expect an output to be set to.
constexpr quint32 kHalf = kFull / 2;

// An output level with the same volume on both channels.
OutputLevel output(const char* name, bool muted, quint32 volume) {
    return {QString::fromLatin1(name), muted, {volume, volume}};
}

// A ringing alarm on a playlist of fake tracks, with a fake sound server.
struct Ringing {
    QTemporaryDir dir;
    FakePlayerFactory players;
    ScriptedRandom random{{0}};
    Playlist playlist;
    Player player{playlist, players.factory(), random};
    FakeSoundServer server;
    RingingSound sound{playlist, player, players.factory()};
    QList<bool> missing;  // each outputMissing
    QStringList fallbacks;

    explicit Ringing(QStringList tracks = {"/music/a.mp3", "/music/b.mp3"}) {
        ensureCoreApplication();
        playlist.setDataDir(dir.path());
        sound.setDataDir(dir.path());
        sound.setSoundServer(&server);
        players.giveMeters();
        // The tracks are written as playlist file lines and read back, so the list starts the same
        // way it would at start-up.
        QFile file(dir.filePath(QStringLiteral("orvik.pl")));
        if (file.open(QIODevice::WriteOnly)) {
            for (const QString& track : tracks) {
                file.write("FILE=" + track.toUtf8() + "\r\n");
            }
        }
        file.close();
        playlist.ReadPlaylistFile();
        QObject::connect(&sound, &RingingSound::outputMissing, [this](bool on) { missing << on; });
        QObject::connect(&sound, &RingingSound::fallbackStarted,
                         [this](const QString& title) { fallbacks << title; });
    }

    FakeMediaPlayer* live() const { return players.current(); }
    QString playing() const { return live() ? live()->path() : QString(); }
    // `seconds` seconds of the live sound, loud or silent, one step each.
    void play(int seconds, bool loud = true) {
        // Between tracks there may be no live player; the step still runs so RingingSound can open
        // the next sound.
        for (int i = 0; i < seconds; ++i) {
            if (live()) {
                live()->play(1000, loud);
            }
            sound.step();
        }
    }
};

bool endsWith(const QString& path, const char* name) {
    return path.endsWith(QLatin1String(name));
}

// After an output failure the same track is reopened at most once per step, never the next track
// or a fallback; once output returns, the next step restarts it from position 0.
TEST(RingingSound, AnOutputLostWhilePlayingReopensTheSameTrackUntilItIsBack) {
    Ringing r;
    r.sound.start(0);
    r.play(3);
    ASSERT_TRUE(r.sound.isHeard());
    r.players.setNoOutput(true);
    r.live()->fail(MediaPlayer::Failure::Output);  // the server went away
    QCoreApplication::processEvents();
    r.play(3);  // tried again each second, never the next track, never the fallback
    EXPECT_EQ(r.playing(), "/music/a.mp3");
    EXPECT_TRUE(r.sound.isActive());
    EXPECT_TRUE(r.fallbacks.isEmpty());
    const int opened = static_cast<int>(r.players.opened().size());
    EXPECT_GE(opened, 4);
    EXPECT_LE(opened, 5);  // no faster than once a step
    r.players.setNoOutput(false);
    r.sound.step();
    EXPECT_EQ(r.playing(), "/music/a.mp3");
    EXPECT_EQ(r.live()->positionMs(), 0);  // from its start
    EXPECT_FALSE(r.live()->hasFailed());
}

// With no output from the start the alarm stays active, reports outputMissing once, and reopens as
// soon as the server reconnects, then reports false once sound plays.
TEST(RingingSound, NoOutputAtTheMinuteKeepsRingingSaysSoAndPlaysAsSoonAsTheServerComes) {
    Ringing r;
    r.players.setNoOutput(true);
    r.sound.start(0);
    r.play(5);
    EXPECT_TRUE(r.sound.isActive());
    EXPECT_EQ(r.missing, QList<bool>{true});
    EXPECT_TRUE(r.fallbacks.isEmpty());  // another file would play no better
    r.players.setNoOutput(false);
    r.server.setConnected(true);  // the server is back: no need to wait for the next second
    EXPECT_FALSE(r.live()->hasFailed());
    EXPECT_EQ(r.playing(), "/music/a.mp3");
    r.play(3);
    EXPECT_EQ(r.missing, (QList<bool>{true, false}));
}

// Nine silent seconds stay on the first track and the tenth moves to the second; a track that ends
// after 1.5 s of sound leads to the default sound, which after ten silent seconds gives way to the
// built-in tone, which is never left.
TEST(RingingSound, SilenceAndTracksTooShortToHearArePassedOverThenTheFallbacksRing) {
    Ringing r;
    r.sound.start(0);
    r.play(9, false);
    EXPECT_EQ(r.playing(), "/music/a.mp3");  // a quiet intro is not silence yet
    r.play(1, false);
    EXPECT_EQ(r.playing(), "/music/b.mp3");
    r.live()->setLength(1500);  // a cut-off file: 1.5 s of sound, then its end
    r.play(2);
    ASSERT_EQ(r.fallbacks, QStringList{"Default Alarm Sound 1"});
    EXPECT_TRUE(endsWith(r.playing(), "Default Alarm Sound 1.wma"));
    r.play(10, false);  // the default sound too may be silent
    EXPECT_EQ(r.playing(), QLatin1String(kBuiltInTonePath));
    r.play(20, false);
    EXPECT_EQ(r.playing(), QLatin1String(kBuiltInTonePath));  // the last resort stays
    EXPECT_TRUE(r.sound.isActive());
}

TEST(RingingSound, SoundIsHeardOnlyWhereTheServerShowsItAudible) {
    const struct {
        const char* name;
        StreamView view;
        bool heard;
    } cases[] = {
        {"audible", {true, output("speakers", false, kHalf), kFull}, true},
        {"muted output", {true, output("speakers", true, kHalf), kFull}, false},
        {"output turned down", {true, output("speakers", false, kFull / 20), kFull}, false},
        {"stream turned down", {true, output("speakers", false, kFull), 0}, false},
        {"paused", {false, output("speakers", false, kFull), kFull}, false},
    };
    for (const auto& c : cases) {
        Ringing r({"/music/a.mp3"});
        r.sound.setUnmuteForAlarms(false);
        r.sound.start(0);
        r.server.view = c.view;
        r.play(5);
        EXPECT_EQ(r.sound.isHeard(), c.heard) << c.name;
    }
}

// Each output the stream is shown on is unmuted and set to half, again after a server restart;
// stop and finish restore every output's first level and stop watching.
TEST(RingingSound, UnmuteFollowsTheStreamToEachOutputAndPutsAllBack) {
    Ringing r;
    r.sound.start(0);
    const OutputLevel speakers = output("speakers", true, kFull / 10);
    const OutputLevel headset = output("headset", false, kFull / 5);
    r.server.showStream(speakers);
    EXPECT_EQ(r.server.outputs["speakers"], output("speakers", false, kHalf));
    r.server.showStream(headset);  // the speakers were unplugged; the server moved the stream
    EXPECT_EQ(r.server.outputs["headset"], output("headset", false, kHalf));
    r.server.setConnected(false);
    r.server.outputs["headset"] = headset;  // a restarted server starts from its own memory
    r.server.setConnected(true);
    r.server.showStream(headset);
    EXPECT_EQ(r.server.outputs["headset"], output("headset", false, kHalf));
    r.sound.stop();
    r.sound.finish();
    EXPECT_EQ(r.server.outputs["speakers"], speakers);
    EXPECT_EQ(r.server.outputs["headset"], headset);
    EXPECT_FALSE(r.server.watching);
}

// With unmuting off nothing is written, but the stream is still followed, so turning it on while
// ringing acts at once on the output already shown.
TEST(RingingSound, UnmuteOffLeavesOutputsAloneAndALateServerIsStillFollowed) {
    Ringing r;
    r.sound.setUnmuteForAlarms(false);
    r.sound.start(0);
    EXPECT_TRUE(r.server.watching);
    r.server.showStream(output("speakers", true, 0));
    EXPECT_EQ(r.server.writes, 0);
    r.sound.setUnmuteForAlarms(true);  // ticked while ringing
    EXPECT_EQ(r.server.outputs["speakers"], output("speakers", false, kHalf));
}

TEST(RingingSound, AFallbackThatLosesItsOutputIsOpenedAgainNotReplaced) {
    // An empty list plus one file that fails to open reaches the fallback during start; after its
    // output is lost and comes back, that same fallback is reopened.
    Ringing r{QStringList()};
    r.playlist.AddPlaylistFile(QStringLiteral("/missing.mp3"));
    r.players.failOnOpen(QStringLiteral("/missing.mp3"));
    r.sound.start(0);
    ASSERT_EQ(r.fallbacks.size(), 1);
    const QString fallback = r.playing();
    r.players.setNoOutput(true);
    r.live()->fail(MediaPlayer::Failure::Output);
    QCoreApplication::processEvents();
    r.play(3);
    r.players.setNoOutput(false);
    r.sound.step();
    EXPECT_EQ(r.playing(), fallback);  // the default sound again, not the tone
    EXPECT_FALSE(r.live()->hasFailed());
}

// A hundred thousand files that fail to open are all passed over within start itself, reaching the
// fallback with no row left marked as playing.
TEST(RingingSound, ALongListOfMissingFilesReachesTheFallbackInOneStep) {
    QStringList tracks;
    for (int i = 0; i < 100000; ++i) {
        tracks << QStringLiteral("/gone/%1.mp3").arg(i);
    }
    Ringing r(tracks);
    for (const QString& track : tracks) {
        r.players.failOnOpen(track);
    }
    r.sound.start(0);
    EXPECT_EQ(r.fallbacks.size(), 1);
    EXPECT_EQ(r.playlist.status(99999), QString());
}

}  // namespace
