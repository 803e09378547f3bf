/*
 * Tests for reading and writing the settings record. The `load` helper writes the given bytes to
 * `orvik.con` in a fresh temporary directory and reads them into a record whose TRANS and BK_R
 * already hold known values, so a line that is rejected shows up as an unchanged field. A table of
 * single-field cases covers key matching, number parsing and clamping. The remaining tests cover
 * 255-byte line pieces, the TRANS callback, a missing file, the exact saved bytes, a save-and-load
 * round trip and a save that fails.
 */
#include "settings/settings.h"
#include "support/casename.h"
#include "support/filecontent.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

// Seeds TRANS with 7 and BK_R with 9 so that ignored lines leave a visible value. The callback
// records each TRANS value applied only when a vector is passed. The temporary directory is
// removed on return, after `loadSettingsFile` has finished with it.
Settings load(const QByteArray& content, std::vector<qint32>* transApplied = nullptr) {
    QTemporaryDir dir;
    const QString path = dir.filePath("orvik.con");
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(writeAll(path, content));
    Settings s;
    s.TRANS = 7;
    s.BK_R = 9;
    EXPECT_TRUE(loadSettingsFile(path, s, [&](qint32 t) {
        if (transApplied)
            transApplied->push_back(t);
    }));
    return s;
}

struct LineCase {
    const char* content;
    // A pointer to member, so one table can check any qint32 field; the test applies it to the
    // record `load` returns.
    qint32 Settings::*field;
    qint32 expected;
};

// gtest uses this overload to print a case in its failure output.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.content) << " gives " << c.expected;
}

class SettingsLine : public testing::TestWithParam<LineCase> {};

TEST_P(SettingsLine, ReadsValue) {
    const LineCase& c = GetParam();
    // The streamed content names the failing input beside the compared values.
    EXPECT_EQ(load(c.content).*c.field, c.expected) << c.content;
}

// Start values before the file: TRANS 7, BK_R 9, switches 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsLine,
    testing::Values(LineCase{"TRANS=128", &Settings::TRANS, 128},
                    LineCase{"MINTT=5", &Settings::MINTT, 1},
                    LineCase{"MINTT=5\r\nMINTT=0\r\n", &Settings::MINTT, 0},
                    LineCase{"BK_R=300", &Settings::BK_R, 300},
                    LineCase{"bk_r=10", &Settings::BK_R, 9},   // key case-blind, value not
                    LineCase{" BK_R=10", &Settings::BK_R, 9},  // leading blank: no key
                    LineCase{"BK_R=10abc", &Settings::BK_R, 10},
                    LineCase{"BK_R=", &Settings::BK_R, 9},
                    LineCase{"BK_R=  -12 x", &Settings::BK_R, -12},
                    LineCase{"TRANSPARENT=5", &Settings::TRANS, 7},
                    LineCase{"TRANS= 200 xyz", &Settings::TRANS, 200},
                    LineCase{"TRANS=99999999999", &Settings::TRANS, 2147483647},
                    LineCase{"TRANS=-99999999999", &Settings::TRANS, -2147483647 - 1},
                    LineCase{"VOLUME=3\nCC_B=4\n", &Settings::CC_B, 4},
                    LineCase{"LOOP=1\nLOOP=0\nLOOP=-3", &Settings::LOOP, 1},
                    LineCase{"//comment\n\nSHUFFLE=1", &Settings::SHUFFLE, 1}),
    [](const testing::TestParamInfo<LineCase>& info) {
        // Each generated test is named from its file content through the `casename::spelt` helper.
        return casename::spelt(info.param.content);
    });

// "X" plus 254 'y' fills exactly 255 bytes, so "TC_G=77" starts the second piece and is read as a
// line start. Splitting 300 bytes gives 255 and 300 - 255 = 45.
TEST(Settings, LongLineIsReadInPiecesOf255) {
    // 255 bytes of padding, then a key that begins the second piece.
    QByteArray content = "X" + QByteArray(254, 'y') + "TC_G=77\n";
    EXPECT_EQ(load(content).TC_G, 77);
    const auto pieces = splitLinePieces(QByteArray(300, 'a'), 255);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0].size(), 255);
    EXPECT_EQ(pieces[1].size(), 45);
}

// "TRANS=x" has no number and "trans" does not match the key, so the callback runs only for 10 and
// 300, and the last value read stays in the record.
TEST(Settings, TransIsAppliedAtEachOccurrence) {
    std::vector<qint32> applied;
    Settings s = load("TRANS=10\r\nTRANS=x\r\ntrans=3\r\nTRANS=300\r\n", &applied);
    EXPECT_EQ(applied, (std::vector<qint32>{10, 300}));
    EXPECT_EQ(s.TRANS, 300);
}

TEST(Settings, MissingFileChangesNothing) {
    QTemporaryDir dir;
    Settings s;
    s.TRANS = 1;
    bool applied = false;
    // With no file, loading returns false, leaves the record and the callback untouched, and does
    // not create the file.
    EXPECT_FALSE(loadSettingsFile(dir.filePath("orvik.con"), s, [&](qint32) { applied = true; }));
    EXPECT_EQ(s.TRANS, 1);
    EXPECT_FALSE(applied);
    EXPECT_FALSE(QFile::exists(dir.filePath("orvik.con")));
}

TEST(Settings, WritesTheFileByteForByte) {
    Settings s;
    s.TRANS = 200;
    s.MINTT = 1;
    s.BK_G = -5;
    const QByteArray expected =
        "//Do not modify this file!\r\n//Start of config file.\r\n\r\n//General Options:\r\n"
        "TRANS=200\r\nMINTT=1\r\nLOOP=0\r\nSHUFFLE=0\r\nFADEALARM=0\r\nUPPERRIGHT=0\r\n\r\n"
        "//Background Color:\r\nBK_R=50\r\nBK_G=-5\r\nBK_B=50\r\n\r\n"
        "//Accent Color:\r\nAC_R=86\r\nAC_G=86\r\nAC_B=86\r\n\r\n"
        "//Text Color:\r\nTC_R=255\r\nTC_G=255\r\nTC_B=255\r\n\r\n"
        "//Clock Face Color:\r\nCC_R=120\r\nCC_G=164\r\nCC_B=255\r\n\r\n"
        "//End of config file.";
    // Fields not set here come from the Settings defaults seen in the expected text, such as
    // BK_R=50. The negative BK_G is written unchanged, and the last line has no CRLF.
    EXPECT_EQ(formatSettings(s), expected);
    // Every line but the final "//End of config file." ends in CRLF, giving 31 pairs.
    EXPECT_EQ(formatSettings(s).count("\r\n"), 31);
}

// Values outside 0 to 255, and negative ones, must survive the round trip. `back.TRANS` starts at
// 0, not 44, so equality proves the file was read.
TEST(Settings, SavedFileReadsBackTheSameRecord) {
    QTemporaryDir dir;
    Settings s;
    s.TRANS = 44;
    s.LOOP = 1;
    s.FADEALARM = 1;
    s.CC_R = 1000;
    s.AC_B = -1;
    ASSERT_TRUE(saveSettingsFile(dir.filePath("orvik.con"), s));
    Settings back;
    back.TRANS = 0;
    ASSERT_TRUE(loadSettingsFile(dir.filePath("orvik.con"), back));
    EXPECT_EQ(back, s);
}

TEST(Settings, UnwritableDirectoryKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("orvik.con");
    ASSERT_TRUE(writeAll(path, "TRANS=1"));
    // Fails because the parent directory "missing" does not exist.
    EXPECT_FALSE(saveSettingsFile(dir.filePath("missing/orvik.con"), Settings{}));
    // Owner read and execute only, so no new file can be created in the directory. Permissions are
    // restored right after the save so the temporary directory can still be removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool written = saveSettingsFile(path, Settings{});
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!written) {  // root may write anyway
        // A failed save must leave the earlier file's bytes as they were.
        EXPECT_EQ(readAll(path), "TRANS=1");
    }
}

}  // namespace
