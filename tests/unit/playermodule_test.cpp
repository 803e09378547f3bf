#include "platform/playermodule.h"
#include "support/eventloop.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

// The tests' program has no audio module beside it; unless a package put one where it
// installs, every player must come back failed rather than missing, so an alarm moves on to
// its fallbacks instead of dereferencing nothing.
TEST(PlayerModule, WithoutTheModuleEveryPlayerFailsAndNoneIsMissing) {
    if (QFile::exists(QStringLiteral(TIVORA_INSTALLED_PLAYER_MODULE))) {
        GTEST_SKIP() << "an audio module is installed";
    }
    ensureCoreApplication();
    const MediaPlayerFactory factory = playerModuleFactory();
    for (const char* path : {TIVORA_TEST_DATA "/audio/tone.wav", ":/tone"}) {
        const std::unique_ptr<MediaPlayer> player = factory(QString::fromLatin1(path));
        ASSERT_NE(player, nullptr) << path;
        EXPECT_TRUE(player->hasFailed());
        EXPECT_EQ(player->endMs(), player->positionMs());
    }
}

// A module that could not be loaded once (no descriptors left, a package being upgraded) is
// tried again at the next sound: one bad moment never silences every later alarm.
TEST(PlayerModule, AModuleThatFailedToLoadIsTriedAgainAtTheNextSound) {
    ensureCoreApplication();
    qputenv("TIVORA_AUDIO_SINK", "fakesink sync=false");
    QTemporaryDir dir;
    const QString module = dir.filePath(QStringLiteral("libtivora-gst.so"));
    const MediaPlayerFactory factory = playerModuleFactory({module});
    const QString tone = QStringLiteral(TIVORA_TEST_DATA "/audio/tone.wav");
    EXPECT_EQ(factory(tone)->failure(), MediaPlayer::Failure::Output);

    ASSERT_TRUE(QFile::link(QStringLiteral(TIVORA_PLAYER_MODULE_BUILT), module));
    EXPECT_FALSE(factory(tone)->hasFailed());
}
