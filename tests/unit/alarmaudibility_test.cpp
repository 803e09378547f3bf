/*
 * Tests that AlarmAudibility lifts a muted or quiet output while an alarm rings and writes the
 * earlier level back when ringing ends, with FakeSoundServer showing the stream and counting
 * writes. It also tests that DesktopSettings keeps the unmute switch, on by default, in a file of
 * its own.
 */
#include "app/alarmaudibility.h"
#include "app/desktopsettings.h"
#include "support/fakesoundserver.h"
#include "support/filecontent.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr quint32 kFull = OutputLevel::kFull;
// The cases expect each channel below this to be raised to it, louder channels kept and mute
// cleared.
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
        FakeSoundServer server;
        AlarmAudibility audibility(server);
        // Ringing starts before the stream is shown, so the raise follows the server's report of
        // the stream; the two writes are the raise and the put-back.
        audibility.ringingStarted();
        server.showStream(c.before);
        EXPECT_EQ(server.outputs["sink"], c.ringing) << c.name;
        audibility.ringingEnded();
        EXPECT_EQ(server.outputs["sink"], c.before) << c.name;
        EXPECT_EQ(server.writes, 2) << c.name;
    }
}

TEST(AlarmAudibility, LeavesAnAudibleOutputAndAMissingServerAlone) {
    FakeSoundServer server;
    AlarmAudibility audibility(server);
    audibility.ringingStarted();
    // Half and full channels already count as audible, and with the server disconnected stream()
    // is empty, so neither ringing writes anything.
    server.showStream(level(false, {kHalf, kFull}));
    audibility.ringingEnded();
    server.connected = false;
    audibility.ringingStarted();
    audibility.ringingEnded();
    EXPECT_EQ(server.writes, 0);
}

TEST(AlarmAudibility, OffMeansOffAndExitPutsBack) {
    FakeSoundServer server;
    server.showStream(level(true, {0}));
    {
        AlarmAudibility audibility(server);
        audibility.setEnabled(false);
        audibility.ringingStarted();
        EXPECT_EQ(server.writes, 0);
        audibility.setEnabled(true);
        server.showStream(level(false, {kHalf}));  // seen after the raise: the user's stays saved
        EXPECT_EQ(server.outputs["sink"], level(false, {kHalf}));
    }
    // Leaving scope puts back the muted zero level saved before the raise.
    EXPECT_EQ(server.outputs["sink"], level(true, {0}));
}

TEST(DesktopSettings, UnmuteIsOnByDefaultAndKeptInItsOwnFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(DesktopSettings::kFileName);
    EXPECT_TRUE(DesktopSettings::load(path).unmuteForAlarms);
    DesktopSettings settings;
    settings.unmuteForAlarms = false;
    ASSERT_TRUE(settings.save(path));
    // One CRLF-ended line, with 0 for off.
    EXPECT_EQ(readAll(path), QByteArray("UNMUTEFORALARMS=0\r\n"));
    EXPECT_FALSE(DesktopSettings::load(path).unmuteForAlarms);
}

TEST(DesktopSettings, BadLinesLeaveTheDefault) {
    QTemporaryDir dir;
    const QString path = dir.filePath(DesktopSettings::kFileName);
    // A value other than 0, an empty value, a line without '=' and an unknown key each leave the
    // switch on.
    for (const char* content : {"UNMUTEFORALARMS=2\n", "UNMUTEFORALARMS=\n", "garbage\0\xff",
                                "unmuteforalarms=x\r\nOTHER=0\r\n"}) {
        ASSERT_TRUE(writeAll(path, content));
        EXPECT_TRUE(DesktopSettings::load(path).unmuteForAlarms) << content;
    }
    // The key read in mixed case, on a line ended by LF alone, still turns it off.
    ASSERT_TRUE(writeAll(path, "unmuteForAlarms=0\n"));
    EXPECT_FALSE(DesktopSettings::load(path).unmuteForAlarms);
}

}  // namespace
