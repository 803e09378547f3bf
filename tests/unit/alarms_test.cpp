/*
 * Tests how alarm entries are built from dialog results, how a stored "TIME=…;FREQ=…" value is
 * split, and how AlarmListModel reads, appends to and rewrites its file. Each fixture test gets a
 * fresh temporary directory as the model's data directory. The tests write raw bytes with
 * writeAll, let the model read or change the list, then compare the bytes read back with readAll.
 * A parameterised suite makes the file unwritable in two ways and checks that a change stays in
 * memory while the file keeps its old bytes.
 */
#include "alarms/alarmentry.h"
#include "alarms/alarmlistmodel.h"
#include "support/casename.h"
#include "support/filecontent.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>
#include <csignal>
#include <functional>

namespace {

// Flattens the model into "time|freq" strings so a whole list can be checked with one comparison;
// a row with an empty frequency gives e.g. "9:00 PM|".
QStringList rows(const AlarmListModel& model) {
    QStringList out;
    for (int i = 0; i < model.count(); ++i) {
        out << model.timeAt(i) + QLatin1Char('|') + model.freqAt(i);
    }
    return out;
}

class AlarmFile : public testing::Test {
protected:
    // Every read and write then goes into the temporary directory. The members are built in
    // declaration order, so dir exists before model and outlives it.
    void SetUp() override { model.setDataDir(dir.path()); }
    // The path the model is expected to use; the failure suite checks it against model.filePath().
    QString file() const { return dir.filePath("orvik.al"); }

    QTemporaryDir dir;
    AlarmListModel model;
};

}  // namespace

// Seconds are dropped ("11:59:59 PM" gives "11:59 PM"), and a frequency outside the enum (7 or -1)
// falls back to "Once" whatever date text comes with it.
TEST(AlarmEntry, ComposesTimeAndFrequencyFromTheDialogResults) {
    struct Case {
        const char* rawTime;
        AlarmFrequency frequency;
        const char* sDate;
        const char* sTime;
        const char* sFreq;
    };
    const Case cases[] = {
        {"7:05:00 AM", AlarmFrequency::Once, "", "7:05 AM", "Once"},
        {"12:00:00 PM", AlarmFrequency::EveryDay, "", "12:00 PM", "Every Day"},
        {"12:00:00 AM", AlarmFrequency::OnDate, "12/09/2026", "12:00 AM", "On 12/09/2026"},
        {"11:59:59 PM", AlarmFrequency::EveryWeekday, "Friday", "11:59 PM", "Every Friday"},
        {"1:30:00 PM", static_cast<AlarmFrequency>(7), "Friday", "1:30 PM", "Once"},
        {"1:30:00 PM", static_cast<AlarmFrequency>(-1), "", "1:30 PM", "Once"},
        // Malformed texts cannot come from the picker; they must still give a bounded text.
        {"", AlarmFrequency::Once, "", "0:00 ", "Once"},
        {"9:7:0 AMPMAM", AlarmFrequency::Once, "", "9:07 AMPM", "Once"},
    };
    for (const Case& c : cases) {
        const AlarmEntry entry = ComposeAlarmEntry(QString::fromLatin1(c.rawTime), c.frequency,
                                                   QString::fromLatin1(c.sDate));
        EXPECT_EQ(entry.sTime, QLatin1String(c.sTime)) << c.rawTime;
        EXPECT_EQ(entry.sFreq, QLatin1String(c.sFreq)) << static_cast<int>(c.frequency);
    }
    // A stored line is "TIME=", the time, ";FREQ=", the frequency and a CRLF terminator.
    EXPECT_EQ(AlarmFileLine("7:05 AM", "Once"), QByteArray("TIME=7:05 AM;FREQ=Once\r\n"));
}

// The key is case-sensitive. Only its first occurrence splits, and the rest stays in the
// frequency. Without the key the time is empty, and the frequency takes whatever follows the first
// space, so "7:30 AM" gives "" and "AM", and "7:30" gives two empty texts.
TEST(AlarmEntry, SplitsAStoredValueAtTheFirstFreqKey) {
    struct Case {
        const char* value;
        const char* time;
        const char* freq;
    };
    const Case cases[] = {
        {"7:30 AM;FREQ=Every Day", "7:30 AM", "Every Day"},
        {"7:30 AM", "", "AM"},
        {"7:30", "", ""},
        {"7:30 AM;FREQ=", "7:30 AM", ""},
        {"7:30 AM;FREQ=Once;FREQ=Every Day", "7:30 AM", "Once;FREQ=Every Day"},
        {";FREQ=Once", "", "Once"},
        {"7:30 AM;freq=Once", "", "AM;freq=Once"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // The stored value is streamed so a failing case names itself.
        EXPECT_EQ(SplitAlarmValue(c.value), (AlarmEntryBytes{c.time, c.freq})) << c.value;
    }
}

// Only lines that begin at column 0 with "TIME=", in any case, become rows. Blank lines, "#"
// lines, indented lines and a bare "TIME" are skipped, CR is stripped, and an unterminated last
// line still counts. That gives five rows.
TEST_F(AlarmFile, ReadTakesTimeLinesOnlyAndSplitsThem) {
    ASSERT_TRUE(writeAll(file(),
                         "TIME=6:45 AM;FREQ=Every Monday\r\n"
                         "\r\n"
                         "\n"
                         "# TIME=1:00 AM;FREQ=Once\n"
                         " TIME=2:00 AM;FREQ=Once\n"
                         "time=7:30 am;FREQ=Every Day\n"
                         "TiMe=9:00 PM;FREQ=\r\n"
                         "TIME=7:30 AM\n"
                         "TIME\n"
                         "TIME=10:00 PM;FREQ=On 12/24/2026"));
    ASSERT_TRUE(model.ReadAlarmFile());
    EXPECT_EQ(rows(model), QStringList({"6:45 AM|Every Monday", "7:30 am|Every Day", "9:00 PM|",
                                        "|AM", "10:00 PM|On 12/24/2026"}));
    // The display role carries the time and FreqRole the frequency, the same texts timeAt and
    // freqAt return.
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), "7:30 am");
    EXPECT_EQ(model.data(model.index(1), AlarmListModel::FreqRole).toString(), "Every Day");
}

TEST_F(AlarmFile, MissingFileLeavesTheListEmpty) {
    // A missing file makes the read return false, and out-of-range indexes give empty strings
    // rather than failing.
    EXPECT_FALSE(model.ReadAlarmFile());
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(model.timeAt(0), QString());
    EXPECT_EQ(model.freqAt(-1), QString());
}

// A 1000-byte frequency and bytes that are not UTF-8 must pass through unchanged. After the middle
// row is deleted, the file must be exactly the other two original lines, CRLFs included.
TEST_F(AlarmFile, LongAndNonUtf8LinesSurviveARewriteByteForByte) {
    const QByteArray longLine = "TIME=7:00 AM;FREQ=" + QByteArray(1000, 'x') + "\r\n";
    const QByteArray foreign = "TIME=8:00 \xE9t\xE9;FREQ=\xFF\xFE caf\xC3\xA9\r\n";
    ASSERT_TRUE(writeAll(file(), longLine + "TIME=9:00 AM;FREQ=Once\n" + foreign));
    ASSERT_TRUE(model.ReadAlarmFile());
    ASSERT_EQ(model.count(), 3);
    EXPECT_EQ(model.freqAt(0), QString(1000, QLatin1Char('x')));
    // The valid UTF-8 tail still decodes, so only the foreign bytes need to round-trip as bytes.
    EXPECT_TRUE(model.freqAt(2).endsWith(QStringLiteral(" caf\u00e9")));

    ASSERT_TRUE(model.deleteAt(1));
    EXPECT_EQ(readAll(file()), longLine + foreign);
}

// The first add creates the file, and each add appends one CRLF line; a duplicate entry is kept as
// a second row.
TEST_F(AlarmFile, AddCreatesTheFileAndAppendsOneLineEach) {
    ASSERT_TRUE(model.AddStoredAlarm({"7:05 AM", "Every Day"}));
    EXPECT_EQ(readAll(file()), QByteArray("TIME=7:05 AM;FREQ=Every Day\r\n"));
    ASSERT_TRUE(model.AddStoredAlarm({"7:05 AM", "Every Day"}));
    EXPECT_EQ(readAll(file()), QByteArray("TIME=7:05 AM;FREQ=Every Day\r\n"
                                          "TIME=7:05 AM;FREQ=Every Day\r\n"));
    EXPECT_EQ(model.count(), 2);
}

// The file ends without a newline, so the add must first terminate that line or the two entries
// would merge. A second model reading the same directory must then see the same rows.
TEST_F(AlarmFile, AddAfterAnUnterminatedLastLineStartsANewLine) {
    ASSERT_TRUE(writeAll(file(), "TIME=6:00 AM;FREQ=Once"));
    ASSERT_TRUE(model.ReadAlarmFile());
    ASSERT_TRUE(model.AddStoredAlarm({"7:00 AM", "Every Day"}));
    EXPECT_EQ(readAll(file()),
              QByteArray("TIME=6:00 AM;FREQ=Once\r\nTIME=7:00 AM;FREQ=Every Day\r\n"));

    AlarmListModel again;
    again.setDataDir(dir.path());
    ASSERT_TRUE(again.ReadAlarmFile());
    EXPECT_EQ(rows(again), rows(model));
}

// The "junk" line is no row, so index 1 is the 2:00 AM alarm. deleteAt rewrites the whole file
// from the list, so the junk line vanishes and the in-memory snooze row gets written.
TEST_F(AlarmFile, DeleteRewritesTheRemainingRowsInOrder) {
    ASSERT_TRUE(writeAll(file(),
                         "TIME=1:00 AM;FREQ=Once\r\n"
                         "junk\r\n"
                         "TIME=2:00 AM;FREQ=Every Day\r\n"
                         "TIME=3:00 AM;FREQ=Every Friday\r\n"));
    ASSERT_TRUE(model.ReadAlarmFile());
    model.AddAlarmEntry(QStringLiteral("3:05 AM;FREQ=Once"));  // a snooze: not in the file yet
    // AddAlarmEntry changes the list only; the file still has its three entries.
    EXPECT_EQ(readAll(file()).count("TIME="), 3);

    ASSERT_TRUE(model.deleteAt(1));
    EXPECT_EQ(rows(model), QStringList({"1:00 AM|Once", "3:00 AM|Every Friday", "3:05 AM|Once"}));
    EXPECT_EQ(readAll(file()), QByteArray("TIME=1:00 AM;FREQ=Once\r\n"
                                          "TIME=3:00 AM;FREQ=Every Friday\r\n"
                                          "TIME=3:05 AM;FREQ=Once\r\n"));

    // No row to delete: the list stands and the file is still written from it.
    ASSERT_TRUE(writeAll(file(), ""));
    // An index past either end removes nothing but still returns true and rewrites the file from
    // the list, refilling the just-emptied file with three lines.
    ASSERT_TRUE(model.deleteAt(3));
    ASSERT_TRUE(model.deleteAt(-1));
    EXPECT_EQ(model.count(), 3);
    EXPECT_EQ(readAll(file()).count("\r\n"), 3);

    // Deleting every row leaves a file that reads back empty.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(model.deleteAt(0));
    }
    EXPECT_EQ(readAll(file()), QByteArray());
}

// A failed write keeps the change in memory and leaves the file as it was.
class AlarmFileUnwritable : public AlarmFile, public testing::WithParamInterface<const char*> {
protected:
    // Runs `change` while the file cannot be written, in the way the parameter names.
    void whileUnwritable(qint64 sizeNow, const std::function<void()>& change) {
        // The parameter text picks which of the two ways is used.
        const std::string how = GetParam();
        if (how == "read-only directory") {
            // Permission bits do not stop root, so that way cannot fail a write and the case is
            // skipped.
            if (geteuid() == 0) {
                GTEST_SKIP() << "permissions do not bind root";
            }
            // With the file read-only and the directory lacking write permission, neither writing
            // in place nor creating a replacement file can succeed.
            QFile::setPermissions(file(), QFile::ReadOwner);
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
            change();
            // Permissions are restored straight after the change, so the checks can read the file
            // and the temporary directory can be removed.
            QFile::setPermissions(dir.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
        } else {
            // A disk that fills up within the next line, which binds root as well.
            rlimit old{};
            // The old limit and handler are saved so both can be put back after the change.
            getrlimit(RLIMIT_FSIZE, &old);
            // The default action of SIGXFSZ ends the process; ignoring it makes an oversized write
            // fail with an error instead.
            const auto previous = std::signal(SIGXFSZ, SIG_IGN);
            rlimit tiny = old;
            // With the 48 stored bytes the limit is 51. Appending the 29-byte "3:00 AM" line needs
            // 77, and rewriting the two remaining rows needs 24 + 29 = 53, so both writes fail.
            tiny.rlim_cur = static_cast<rlim_t>(sizeNow + 3);
            setrlimit(RLIMIT_FSIZE, &tiny);
            change();
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, previous);
        }
    }
};

// The add runs first, then the delete of row 0. Both must report failure, yet the list shows both
// changes and the file keeps its original bytes.
TEST_P(AlarmFileUnwritable, KeepsTheChangeInMemoryAndTheFileAsItWas) {
    const QByteArray stored = "TIME=1:00 AM;FREQ=Once\r\nTIME=2:00 AM;FREQ=Once\r\n";
    ASSERT_TRUE(writeAll(file(), stored));
    ASSERT_TRUE(model.ReadAlarmFile());
    // Both start true, so a change that never ran fails the EXPECT_FALSE checks.
    bool deleted = true;
    bool added = true;
    whileUnwritable(stored.size(), [&] {
        added = model.AddStoredAlarm({"3:00 AM", "Every Day"});
        deleted = model.deleteAt(0);
    });
    // GTEST_SKIP only returns from the helper, so the test must stop here itself.
    if (IsSkipped()) {
        return;
    }
    EXPECT_FALSE(deleted);
    EXPECT_FALSE(added);
    EXPECT_EQ(rows(model), QStringList({"2:00 AM|Once", "3:00 AM|Every Day"}));
    EXPECT_EQ(readAll(file()), stored);
    EXPECT_EQ(dir.filePath("orvik.al"), model.filePath());
}

INSTANTIATE_TEST_SUITE_P(Ways, AlarmFileUnwritable,
                         testing::Values("read-only directory", "full disk"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Each instance is named from its parameter text through
                             // casename::camel.
                             return casename::camel(info.param);
                         });
