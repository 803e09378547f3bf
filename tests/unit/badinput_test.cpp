// Hand-edited, damaged and hostile data files, one table run through every reader: each reads
// without harm, writes nothing while reading, and what it read survives a rewrite unchanged.
// tests/e2e/test_bad_input.py starts the program itself on the same cases.
#include "alarms/alarmlistmodel.h"
#include "app/alarmticker.h"
#include "playlist/playlist.h"
#include "settings/settings.h"
#include "support/filecontent.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <climits>
#include <random>

namespace {

// The content of each file for one case.
struct BadFiles {
    const char* name;
    QByteArray settings;
    QByteArray alarms;
    QByteArray playlist;
    QByteArray m3u;
    // -1 means that no row count is checked for this case.
    int entries = -1;  // rows each list should have, where the case fixes it
};

// The same damaged value in the line form of each file.
BadFiles inEveryLine(const char* name, const QByteArray& value, int entries = 1) {
    // Every line ends in CRLF. Settings carries the value under two keys, alarms uses it as the
    // time of a Once alarm, the playlist uses it as a file path, and the m3u file holds it as a
    // bare line. By default each list expects one row.
    return {name,
            "TRANS=" + value + "\r\nLOOP=" + value + "\r\n",
            "TIME=" + value + ";FREQ=Once\r\n",
            "FILE=" + value + "\r\n",
            value + "\r\n",
            entries};
}

// Each row differs by its number, so row 7 gives an alarm line "TIME=7:00 AM;FREQ=Every Day". The
// settings file repeats the single BK_R key on every line.
BadFiles manyLines(int lines) {
    BadFiles files{"100,000 lines", {}, {}, {}, {}, lines};
    for (int i = 0; i < lines; ++i) {
        const QByteArray n = QByteArray::number(i);
        files.settings += "BK_R=" + n + "\r\n";
        files.alarms += "TIME=" + n + ":00 AM;FREQ=Every Day\r\n";
        files.playlist += "FILE=/music/track " + n + ".mp3\r\n";
        files.m3u += "track " + n + ".mp3\r\n";
    }
    return files;
}

QByteArray garbage(std::uint32_t seed, int size) {
    // A fixed seed makes the random bytes the same on every run, so a failing case can be repeated
    // exactly.
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

// The binary garbage case keeps entries at -1, so no row count is checked for it. Empty files and
// files holding only line ends must read as zero rows.
std::vector<BadFiles> badFiles() {
    const QByteArray megabyte(1 << 20, 'x');
    return {
        inEveryLine("number beyond 32 bits", "99999999999"),
        inEveryLine("negative beyond 32 bits", "-99999999999"),
        inEveryLine("NUL bytes", QByteArray("12\0\0:3\0", 7)),
        inEveryLine("invalid UTF-8", "\xff\xfe\xc3(\xed\xa0\x80 \xf8\x88\x80\x80\x80"),
        inEveryLine("1 MB line", "/" + megabyte + ".mp3"),
        inEveryLine("1 MB of digits", QByteArray(1 << 20, '9')),
        manyLines(100000),
        {"binary garbage", garbage(1, 65536), garbage(2, 65536), garbage(3, 65536),
         garbage(4, 65536)},
        {"empty files", {}, {}, {}, {}, 0},
        {"line ends only", "\r\n\n\r\r", "\r\n\n\r\r", "\r\n\n\r\r", "\r\n\n\r\r", 0},
    };
}

void checkSettings(const QString& dir, const BadFiles& c) {
    const QString path = dir + QStringLiteral("/orvik.con");
    // Each check writes its own file into the shared directory before reading it back.
    ASSERT_TRUE(writeAll(path, c.settings));
    Settings s;
    ASSERT_TRUE(loadSettingsFile(path, s));
    // Reading must not rewrite the file, so its bytes have to stay identical to what was written.
    EXPECT_EQ(readAll(path), c.settings);
    // Whatever was read, each switch field must end up as 0 or 1.
    for (const SettingField& field : kSettingFields) {
        if (field.isSwitch) {
            EXPECT_TRUE(s.*field.member == 0 || s.*field.member == 1) << field.key;
        }
    }
    // Numbers beyond 32 bits are clamped to the int limits rather than wrapped.
    if (QByteArray(c.name) == "number beyond 32 bits") {
        EXPECT_EQ(s.TRANS, INT_MAX);
    } else if (QByteArray(c.name) == "negative beyond 32 bits") {
        EXPECT_EQ(s.TRANS, INT_MIN);
    }
}

void checkAlarms(const QString& dir, const BadFiles& c) {
    AlarmListModel alarms;
    alarms.setDataDir(dir);
    ASSERT_TRUE(writeAll(alarms.filePath(), c.alarms));
    ASSERT_TRUE(alarms.ReadAlarmFile());
    EXPECT_EQ(readAll(alarms.filePath()), c.alarms);
    if (c.entries >= 0) {
        EXPECT_EQ(alarms.count(), c.entries);
    }
    // The minute's check goes over every row, whatever it holds.
    AlarmTicker::dueAlarm(alarms, 1796972400);

    // The rewrite is followed by a fresh read, and each row's time and frequency must match what
    // was first read; this is how "survives a rewrite unchanged" is checked.
    ASSERT_TRUE(alarms.RewriteAlarmFile());
    AlarmListModel again;
    again.setDataDir(dir);
    ASSERT_TRUE(again.ReadAlarmFile());
    ASSERT_EQ(again.count(), alarms.count());
    for (int row = 0; row < alarms.count(); ++row) {
        ASSERT_EQ(again.timeAt(row), alarms.timeAt(row)) << row;
        ASSERT_EQ(again.freqAt(row), alarms.freqAt(row)) << row;
    }
}

void expectSameEntries(const Playlist& a, const Playlist& b) {
    ASSERT_EQ(a.count(), b.count());
    for (int row = 0; row < a.count(); ++row) {
        ASSERT_EQ(a.entries().at(row).rawPath, b.entries().at(row).rawPath) << row;
    }
}

void checkPlaylist(const QString& dir, const BadFiles& c) {
    Playlist playlist;
    playlist.setDataDir(dir);
    ASSERT_TRUE(writeAll(playlist.filePath(), c.playlist));
    ASSERT_TRUE(playlist.ReadPlaylistFile());
    EXPECT_EQ(readAll(playlist.filePath()), c.playlist);
    if (c.entries >= 0) {
        EXPECT_EQ(playlist.count(), c.entries);
    }
    // Removing an empty selection serves as the rewrite here. A fresh Playlist then reads the file
    // back and must hold the same raw paths.
    ASSERT_TRUE(playlist.RemoveSelected({}));
    Playlist again;
    again.setDataDir(dir);
    ASSERT_TRUE(again.ReadPlaylistFile());
    expectSameEntries(again, playlist);
}

void checkM3u(const QString& dir, const BadFiles& c) {
    const QString m3u = dir + QStringLiteral("/list.m3u");
    ASSERT_TRUE(writeAll(m3u, c.m3u));
    Playlist playlist;
    playlist.setDataDir(dir);
    // The playlist file left by checkPlaylist in the same directory is removed, so the import
    // starts from an empty list.
    QFile::remove(playlist.filePath());
    // ImportM3u returns how many rows it added, which must equal the count because the list
    // started empty.
    const int added = playlist.ImportM3u(m3u);
    EXPECT_EQ(added, playlist.count());
    EXPECT_EQ(readAll(m3u), c.m3u);
    // A name that is not valid UTF-8 could never be played: the import refuses it.
    if (c.entries >= 0) {
        EXPECT_EQ(added, QByteArrayView(c.m3u).isValidUtf8() ? c.entries : 0);
    }
    Playlist stored;
    stored.setDataDir(dir);
    // Its result is not asserted; only the stored entries are compared with those the import
    // holds.
    stored.ReadPlaylistFile();
    expectSameEntries(stored, playlist);
}

}  // namespace

TEST(BadInput, EveryReaderTakesEveryDamagedFileWithoutLosingWhatItRead) {
    // All four readers share one temporary directory per case, each using its own file name.
    for (const BadFiles& c : badFiles()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        checkSettings(dir.path(), c);
        checkAlarms(dir.path(), c);
        checkPlaylist(dir.path(), c);
        checkM3u(dir.path(), c);
    }
}

namespace {

struct BadDir {
    const char* name;
    // Prepares the data directory inside `root` and returns it.
    QString (*make)(const QString& root);
};

// Each maker returns a data directory that cannot be used as one.
const BadDir kBadDirs[] = {
    {"missing directory", [](const QString& root) { return root + "/not/there"; }},
    {"unreadable directory",
     [](const QString& root) {
         QDir(root).mkdir("locked");
         // Empty permissions remove every kind of access, including listing the directory.
         QFile::setPermissions(root + "/locked", QFileDevice::Permissions());
         return root + "/locked";
     }},
    {"data files that are directories",
     [](const QString& root) {
         for (const char* name : {"orvik.con", "orvik.al", "orvik.pl"}) {
             // Directories named like the data files make any attempt to open them as files fail.
             QDir(root).mkpath(QString::fromLatin1("dirs/") + name);
         }
         return root + "/dirs";
     }},
};

}  // namespace

TEST(BadInput, DataDirectoryThatCannotBeReadLeavesEverythingEmptyAndChangesInMemory) {
    for (const BadDir& bad : kBadDirs) {
        SCOPED_TRACE(bad.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString dir = bad.make(root.path());
        // Root passes over permissions: the locked directory is then merely empty.
        const bool writable = QByteArray(bad.name) == "unreadable directory" && geteuid() == 0;

        Settings s;
        s.TRANS = 42;
        // A failed load must leave the settings untouched, so TRANS keeps the 42 set above.
        EXPECT_FALSE(loadSettingsFile(dir + "/orvik.con", s));
        EXPECT_EQ(s.TRANS, 42);

        AlarmListModel alarms;
        alarms.setDataDir(dir);
        EXPECT_FALSE(alarms.ReadAlarmFile());
        EXPECT_EQ(alarms.count(), 0);
        // Even with no file, in-memory edits still work: deleting row 0 leaves only the second
        // alarm.
        alarms.AddStoredAlarm({QStringLiteral("7:00 AM"), QStringLiteral("Once")});
        alarms.AddStoredAlarm({QStringLiteral("8:00 AM"), QStringLiteral("Once")});
        alarms.deleteAt(0);
        ASSERT_EQ(alarms.count(), 1);
        EXPECT_EQ(alarms.timeAt(0), QStringLiteral("8:00 AM"));

        Playlist playlist;
        playlist.setDataDir(dir);
        EXPECT_FALSE(playlist.ReadPlaylistFile());
        // AddEntry returns the row index of the new entry.
        EXPECT_EQ(playlist.AddEntry(QStringLiteral("/m/a.mp3")), 0);
        EXPECT_EQ(playlist.AddEntry(QStringLiteral("/m/b.mp3")), 1);
        playlist.RemoveSelected({0});
        ASSERT_EQ(playlist.count(), 1);
        // sName is the path without its folder or extension, so "/m/b.mp3" gives "b".
        EXPECT_EQ(playlist.entries().at(0).sName, QStringLiteral("b"));
        // After the removal, the shuffle pool is renumbered to the one remaining row.
        EXPECT_EQ(playlist.shufflePool(), QList<qint32>({0}));

        // Saving is expected to succeed only in the locked-directory case when running as root.
        EXPECT_EQ(saveSettingsFile(dir + "/orvik.con", s), writable);
        // Owner access is given back so that QTemporaryDir can remove the locked directory when it
        // cleans up.
        QFile::setPermissions(
            dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}
