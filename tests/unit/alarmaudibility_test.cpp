#include "app/alarmaudibility.h"
#include "app/desktopsettings.h"
#include "support/fakeoutput.h"
#include "support/filecontent.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr quint32 kFull = OutputLevel::kFull;
constexpr quint32 kHalf = kFull / 2;

OutputLevel level(bool muted, QList<quint32> channels) {
    return {QStringLiteral("sink"), muted, channels};
}

TEST(AlarmAudibility, RaisesAQuietOrMutedOutputForTheRingingAndPutsItBack) {
    const struct {
        const char* name;
        OutputLevel before;
        OutputLevel ringing;
    } cases[] = {
        {"muted at 10 %", level(true, {kFull / 10, kFull / 10}), level(false, {kHalf, kHalf})},
        {"muted and loud", level(true, {kFull, kFull}), level(false, {kFull, kFull})},
        {"quiet", level(false, {kFull / 5}), level(false, {kHalf})},
        {"one quiet channel", level(false, {kFull, 100}), level(false, {kFull, kHalf})},
    };
    for (const auto& c : cases) {
        FakeOutput output;
        output.level = c.before;
        AlarmAudibility audibility(output);
        audibility.ringingStarted();
        EXPECT_EQ(output.level, c.ringing) << c.name;
        audibility.ringingEnded();
        EXPECT_EQ(output.level, c.before) << c.name;
        EXPECT_EQ(output.writes, 2) << c.name;
    }
}

TEST(AlarmAudibility, LeavesAnAudibleOutputAndAMissingServerAlone) {
    FakeOutput output;
    output.level = level(false, {kHalf, kFull});
    AlarmAudibility audibility(output);
    audibility.ringingStarted();
    audibility.ringingEnded();
    output.present = false;
    audibility.ringingStarted();
    audibility.ringingEnded();
    EXPECT_EQ(output.writes, 0);
}

TEST(AlarmAudibility, OffMeansOffAndExitPutsBack) {
    FakeOutput output;
    output.level = level(true, {0});
    {
        AlarmAudibility audibility(output);
        audibility.setEnabled(false);
        audibility.ringingStarted();
        EXPECT_EQ(output.writes, 0);
        audibility.setEnabled(true);
        audibility.ringingStarted();
        audibility.ringingStarted();  // a second start while held keeps the first saving
        EXPECT_EQ(output.level, level(false, {kHalf}));
    }
    EXPECT_EQ(output.level, level(true, {0}));
}

TEST(DesktopSettings, UnmuteIsOnByDefaultAndKeptInItsOwnFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(DesktopSettings::kFileName);
    EXPECT_TRUE(DesktopSettings::load(path).unmuteForAlarms);
    DesktopSettings settings;
    settings.unmuteForAlarms = false;
    ASSERT_TRUE(settings.save(path));
    EXPECT_EQ(readAll(path), QByteArray("UNMUTEFORALARMS=0\r\n"));
    EXPECT_FALSE(DesktopSettings::load(path).unmuteForAlarms);
}

TEST(DesktopSettings, BadLinesLeaveTheDefault) {
    QTemporaryDir dir;
    const QString path = dir.filePath(DesktopSettings::kFileName);
    for (const char* content : {"UNMUTEFORALARMS=2\n", "UNMUTEFORALARMS=\n", "garbage\0\xff",
                                "unmuteforalarms=x\r\nOTHER=0\r\n"}) {
        ASSERT_TRUE(writeAll(path, content));
        EXPECT_TRUE(DesktopSettings::load(path).unmuteForAlarms) << content;
    }
    ASSERT_TRUE(writeAll(path, "unmuteForAlarms=0\n"));
    EXPECT_FALSE(DesktopSettings::load(path).unmuteForAlarms);
}

}  // namespace
