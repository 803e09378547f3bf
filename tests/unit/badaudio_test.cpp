// Sound files that go away under the player: deleted once opened, deleted or emptied while
// playing. Each track ends or fails, once, and never hangs.
#include "platform/gstplayer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
    const QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(5ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

struct VanishCase {
    const char* name;
    bool playFirst;  // the file goes while the track plays, not between opening and play()
    void (*vanish)(const QString& path);
};

void removeFile(const QString& path) {
    ASSERT_TRUE(QFile::remove(path));
}

void emptyFile(const QString& path) {
    ASSERT_TRUE(QFile::resize(path, 0));
}

}  // namespace

TEST(BadAudio, FileThatGoesAwayUnderThePlayerEndsOrFailsOnce) {
    setenv("TIVORA_AUDIO_SINK", "fakesink sync=true", 1);
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "badaudio_test";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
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
            ASSERT_TRUE(QFile::copy(QStringLiteral(TIVORA_TEST_DATA "/audio/") + file, path));

            std::unique_ptr<MediaPlayer> player = gstPlayerFactory()(path);
            int failures = 0;
            player->setFailureHandler([&] { ++failures; });
            if (c.playFirst) {
                player->play();
                ASSERT_TRUE(runUntil([&] { return player->positionMs() >= 200; }));
                c.vanish(path);
            } else {
                c.vanish(path);
                player->play();
            }
            ASSERT_TRUE(runUntil([&] { return player->endMs() == player->positionMs(); }))
                << "never ended";
            runUntil([] { return false; }, 100ms);
            EXPECT_EQ(player->endMs(), player->positionMs()) << "the end did not hold";
            EXPECT_EQ(failures, player->hasFailed() ? 1 : 0);
        }
    }
}
