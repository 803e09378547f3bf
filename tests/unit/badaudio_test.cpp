// Sound files that go away under the player: deleted once opened, deleted or emptied while
// playing. Each track ends or fails, once, and never hangs.
#include "platform/gst/gstplayer.h"
#include "support/eventloop.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using namespace std::chrono_literals;

// One way of making the file vanish, paired with whether it happens before or after play() starts.
struct VanishCase {
    const char* name;
    bool playFirst;  // the file goes while the track plays, not between opening and play()
    void (*vanish)(const QString& path);
};

void removeFile(const QString& path) {
    // A failed ASSERT only leaves this helper; the test carries on but is marked as failed.
    ASSERT_TRUE(QFile::remove(path));
}

void emptyFile(const QString& path) {
    ASSERT_TRUE(QFile::resize(path, 0));
}

}  // namespace

TEST(BadAudio, FileThatGoesAwayUnderThePlayerEndsOrFailsOnce) {
    // With fakesink and sync=true, audio is consumed at real-time pace without a sound device, so
    // the position advances as it would in real playback; the variable is set before any player is
    // created.
    setenv("TIVORA_AUDIO_SINK", "fakesink sync=true", 1);
    ensureCoreApplication();
    const VanishCase cases[] = {
        {"deleted after opening", false, removeFile},
        {"deleted while playing", true, removeFile},
        {"emptied after opening", false, emptyFile},
        {"emptied while playing", true, emptyFile},
    };
    for (const char* file : {"tone.mp3", "tone.wav", "tone.wma"}) {
        for (const VanishCase& c : cases) {
            SCOPED_TRACE(std::string(file) + ", " + c.name);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath(QLatin1String(file));
            // Each case works on its own copy, so deleting or emptying it leaves the shared test
            // data intact.
            ASSERT_TRUE(QFile::copy(QStringLiteral(TIVORA_TEST_DATA "/audio/") + file, path));

            std::unique_ptr<MediaPlayer> player = gstPlayerFactory()(path);
            int failures = 0;
            player->setFailureHandler([&] { ++failures; });
            if (c.playFirst) {
                player->play();
                // Waiting until 200 ms have played makes sure the file vanishes in the middle of
                // the track.
                ASSERT_TRUE(runUntil([&] { return player->positionMs() >= 200; }));
                c.vanish(path);
            } else {
                c.vanish(path);
                player->play();
            }
            // A track counts as finished, whether it ended or failed, once its position equals its
            // end.
            ASSERT_TRUE(runUntil([&] { return player->endMs() == player->positionMs(); }))
                << "never ended";
            // Events keep running for 100 ms so that a late second end or failure would show up.
            pumpEvents(100ms);
            EXPECT_EQ(player->endMs(), player->positionMs()) << "the end did not hold";
            // The failure handler must have fired exactly once if the player failed, and never if
            // it ended normally.
            EXPECT_EQ(failures, player->hasFailed() ? 1 : 0);
        }
    }
}
