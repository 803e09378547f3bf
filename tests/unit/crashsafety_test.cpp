// The data files under faults: a process killed in the middle of a rewrite, a full disk and
// a read-only data directory. What is stored is either the old content or the new one.
#include "alarms/alarmlistmodel.h"
#include "platform/datafile.h"
#include "playlist/playlist.h"
#include "settings/settings.h"
#include "support/filecontent.h"
#include "support/unwritabledir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

namespace {

// A playlist file of `lines` entries; the two contents differ in every line and in length.
QByteArray bigPlaylist(int lines, char tag) {
    QByteArray content;
    for (int i = 0; i < lines; ++i) {
        content += "FILE=/home/user/Music/" + QByteArray(1, tag) + QByteArray::number(i) +
                   " - a rather long track title.mp3\r\n";
    }
    return content;
}

// Rewrites `path` with the two contents in turn, forever, writing a byte to `progress` after
// each rewrite; runs in a child process until it is killed.
[[noreturn]] void rewriteForever(const QString& path, const QByteArray& a, const QByteArray& b,
                                 int progress) {
    for (unsigned n = 0;; ++n) {
        if (!replaceFileContents(path, n % 2 ? a : b)) {
            _exit(2);
        }
        const char done = 1;
        if (write(progress, &done, 1) != 1) {
            _exit(3);
        }
    }
}

}  // namespace

TEST(CrashSafety, KilledInTheMiddleOfRewritesLeavesTheOldOrTheNewFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("orvik.pl"));
    const QByteArray oldContent = bigPlaylist(20000, 'a');  // about 1 MB
    const QByteArray newContent = bigPlaylist(15000, 'b');
    ASSERT_TRUE(writeAll(path, oldContent));

    std::mt19937 random(20261211);
    constexpr int kKills = 200;
    int sawOld = 0;
    int sawNew = 0;
    for (int kill_ = 0; kill_ < kKills; ++kill_) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            rewriteForever(path, oldContent, newContent, pipeFds[1]);
        }
        close(pipeFds[1]);
        // Once one rewrite is through the child does nothing else: any moment from here on
        // falls inside a rewrite or between two.
        char done = 0;
        ASSERT_EQ(read(pipeFds[0], &done, 1), 1) << "the rewriting child died";
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

        const QByteArray now = readAll(path);
        ASSERT_TRUE(now == oldContent || now == newContent)
            << "torn file after kill " << kill_ << ": " << now.size() << " bytes";
        (now == oldContent ? sawOld : sawNew) += 1;
    }
    // A rewrite killed between its link and its rename may leave its temporary copy beside
    // the file, never in its place.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
        EXPECT_TRUE(name == QLatin1String("orvik.pl") || name.startsWith("orvik.pl."))
            << name.toStdString();
    }
    std::printf("%d kills: %d left the old file, %d the new one\n", kKills, sawOld, sawNew);
    // Both contents turned up, so the kills did land at different points of the loop.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

namespace {

// A small RAM disk of our own, which a test can fill up or turn read-only. Needs the right
// to mount: the tests skip without it.
class OwnDisk {
public:
    OwnDisk() : m_path(m_parent.filePath(QStringLiteral("data"))) {
        QDir().mkpath(m_path);
        m_mounted =
            m_parent.isValid() && mount("tmpfs", qPrintable(m_path), "tmpfs", 0, "size=64k") == 0;
    }
    ~OwnDisk() {
        if (m_mounted) {
            umount2(qPrintable(m_path), MNT_DETACH);
        }
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_path; }
    QString file(const char* name) const { return m_path + QLatin1Char('/') + name; }

    void fill() {
        QFile filler(file("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("x", 1) == 1) {
        }
    }
    void makeReadOnly() {
        ASSERT_EQ(mount(nullptr, qPrintable(m_path), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    }

private:
    QTemporaryDir m_parent;
    QString m_path;
    bool m_mounted = false;
};

// Files of exactly one page, so that on a full disk an append finds no room in the page the
// file already has.
QByteArray onePage(const QByteArray& lines) {
    QByteArray content = lines;
    content += QByteArray(4096 - content.size() - 2, '#') + "\r\n";
    return content;
}

struct DiskFault {
    const char* name;
    std::function<void(OwnDisk&)> apply;
};

}  // namespace

TEST(CrashSafety, FullDiskRewritesInPlaceWhereItFitsAndReadOnlyKeepsTheFiles) {
    const DiskFault faults[] = {{"full disk", [](OwnDisk& disk) { disk.fill(); }},
                                {"read-only", [](OwnDisk& disk) { disk.makeReadOnly(); }}};
    for (const DiskFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        OwnDisk disk;
        if (!disk.mounted()) {
            GTEST_SKIP() << "cannot mount a RAM disk here";
        }
        const QByteArray alarmFile =
            onePage("TIME=6:45 AM;FREQ=Every Monday\r\nTIME=7:30 AM;FREQ=Every Day\r\n");
        const QByteArray playlistFile = onePage("FILE=/m/one.mp3\r\nFILE=/m/two.mp3\r\n");
        Settings saved;
        saved.TRANS = 100;
        const QByteArray settingsFile = formatSettings(saved);
        ASSERT_TRUE(writeAll(disk.file(kAlarmFileName), alarmFile));
        ASSERT_TRUE(writeAll(disk.file(kPlaylistFileName), playlistFile));
        ASSERT_TRUE(writeAll(disk.file(kSettingsFileName), settingsFile));

        AlarmListModel alarms;
        alarms.setDataDir(disk.path());
        ASSERT_TRUE(alarms.ReadAlarmFile());
        Playlist playlist;
        playlist.setDataDir(disk.path());
        ASSERT_TRUE(playlist.ReadPlaylistFile());
        fault.apply(disk);

        const bool full = fault.name == QByteArray("full disk");
        QStringList reasons;
        QObject::connect(&alarms, &AlarmListModel::saveFailed,
                         [&](const QString& reason) { reasons << reason; });
        QObject::connect(&playlist, &Playlist::saveFailed,
                         [&](const QString& reason) { reasons << reason; });
        // The appends find no room in the files' one page; on a full disk the rewrites that
        // shrink a file are done in its place, where a read-only disk refuses all.
        EXPECT_FALSE(alarms.AddStoredAlarm({QStringLiteral("8:00 AM"), QStringLiteral("Once")}));
        EXPECT_EQ(alarms.deleteAt(0), full);
        EXPECT_EQ(alarms.count(), 2);
        EXPECT_EQ(alarms.timeAt(0), QStringLiteral("7:30 AM"));
        EXPECT_EQ(alarms.timeAt(1), QStringLiteral("8:00 AM"));

        EXPECT_EQ(playlist.AddEntry(QStringLiteral("/m/three.mp3")), 2);
        EXPECT_EQ(playlist.RemoveSelected({0}), full);
        ASSERT_EQ(playlist.count(), 2);
        EXPECT_EQ(playlist.entries().at(0).sName, QStringLiteral("two"));
        EXPECT_EQ(playlist.entries().at(1).sName, QStringLiteral("three"));

        Settings changed = saved;
        changed.TRANS = 200;
        const SaveResult settingsSaved = saveSettingsFile(disk.file(kSettingsFileName), changed);
        EXPECT_EQ(settingsSaved.done, full);  // the same length

        // Each failure is announced once, with the system's words for it.
        EXPECT_EQ(reasons.size(), full ? 2 : 4) << reasons.join(u'|').toStdString();
        for (const QString& reason : reasons) {
            EXPECT_TRUE(reason.contains(full ? u"No space left" : u"Read-only"))
                << reason.toStdString();
        }
        if (full) {
            EXPECT_EQ(readAll(disk.file(kAlarmFileName)), alarms.fileContent());
            EXPECT_EQ(readAll(disk.file(kPlaylistFileName)), playlist.fileContent());
            EXPECT_EQ(readAll(disk.file(kSettingsFileName)), formatSettings(changed));
        } else {
            EXPECT_EQ(readAll(disk.file(kAlarmFileName)), alarmFile);
            EXPECT_EQ(readAll(disk.file(kPlaylistFileName)), playlistFile);
            EXPECT_EQ(readAll(disk.file(kSettingsFileName)), settingsFile);
            EXPECT_FALSE(settingsSaved.reason.isEmpty());
        }
        // No temporary file left behind by the failed rewrites.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(),
                  fault.name == QByteArray("full disk") ? 4 : 3);
    }
}

// A data directory that lets its files be written but no file be made in it: no temporary
// file can go beside the file, so each rewrite writes the file in place and says so; any
// other directory keeps the replace through a new file.
TEST(CrashSafety, UnwritableDirectoryRewritesEveryFileInPlace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString alarmPath = dir.filePath(QLatin1String(kAlarmFileName));
    const QString playlistPath = dir.filePath(QLatin1String(kPlaylistFileName));
    const QString settingsPath = dir.filePath(QLatin1String(kSettingsFileName));
    ASSERT_TRUE(
        writeAll(alarmPath, "TIME=6:45 AM;FREQ=Every Monday\r\nTIME=7:30 AM;FREQ=Every Day\r\n"));
    ASSERT_TRUE(writeAll(playlistPath, "FILE=/m/one.mp3\r\nFILE=/m/two.mp3\r\n"));
    ASSERT_TRUE(writeAll(settingsPath, formatSettings(Settings{})));
    const auto inode = [](const QString& path) {
        struct stat info {};
        return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    };

    const ino_t replaced = inode(settingsPath);
    ASSERT_TRUE(saveSettingsFile(settingsPath, Settings{}));
    EXPECT_NE(inode(settingsPath), replaced);  // a new file took its place

    AlarmListModel alarms;
    alarms.setDataDir(dir.path());
    ASSERT_TRUE(alarms.ReadAlarmFile());
    Playlist playlist;
    playlist.setDataDir(dir.path());
    ASSERT_TRUE(playlist.ReadPlaylistFile());
    Settings changed;
    changed.TRANS = 200;
    const ino_t alarmInode = inode(alarmPath);
    QTemporaryDir logDir;
    const QString log = logDir.filePath(QStringLiteral("stderr"));
    const int result = UnwritableDir::run(
        dir.path(),
        [&] {
            return alarms.deleteAt(0) && playlist.RemoveSelected({0}) &&
                   saveSettingsFile(settingsPath, changed);
        },
        log);
    ASSERT_NE(result, UnwritableDir::kNotUnwritable) << "the directory could still be written";
    EXPECT_EQ(result, 0);

    EXPECT_EQ(readAll(alarmPath), "TIME=7:30 AM;FREQ=Every Day\r\n");
    EXPECT_EQ(readAll(playlistPath), "FILE=/m/two.mp3\r\n");
    Settings reread;
    loadSettingsFile(settingsPath, reread, [](qint32) {});
    EXPECT_EQ(reread.TRANS, 200);
    EXPECT_EQ(inode(alarmPath), alarmInode);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    const QByteArray said = readAll(log);
    EXPECT_TRUE(said.contains(QFile::encodeName(alarmPath)) &&
                said.contains(QFile::encodeName(playlistPath)) &&
                said.contains(QFile::encodeName(settingsPath)))
        << said.constData();
}
