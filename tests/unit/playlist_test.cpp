/*
 * Tests the path helpers SplitPath, IsM3uPath and ParseM3u, and Playlist's import, reading,
 * appending and removal of rows. The playlist keeps one "FILE=<path>" line per entry, ended by
 * CRLF, in a file under its data directory. The PlaylistFile fixture gives each Playlist a fresh
 * temporary directory, and file() names the file it reads and writes. Removal tests check that the
 * shuffle pool, the status texts and persistent model indexes follow the rows that stay.
 */
#include "playlist/playlist.h"
#include "support/filecontent.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPersistentModelIndex>
#include <QTemporaryDir>

namespace {

// Folder of sample M3U lists used by the import tests.
const QString kData = QStringLiteral(TIVORA_TEST_DATA "/playlist");

// Display names of the entries, in row order.
QStringList names(const Playlist& playlist) {
    QStringList out;
    for (const PlaylistEntry& e : playlist.entries()) {
        out << e.sName;
    }
    return out;
}

// Stored paths of the entries, in row order.
QStringList paths(const Playlist& playlist) {
    QStringList out;
    for (const PlaylistEntry& e : playlist.entries()) {
        out << e.sPath;
    }
    return out;
}

class PlaylistFile : public testing::Test {
protected:
    void SetUp() override { playlist.setDataDir(dir.path()); }
    // The playlist file inside the data directory; tests write it to feed ReadPlaylistFile and
    // read it back to check what was written.
    QString file() const { return dir.filePath("orvik.pl"); }

    QTemporaryDir dir;
    Playlist playlist;
};

}  // namespace

TEST(SplitPath, CutsDriveFolderNameAndExtension) {
    struct Case {
        const char* path;
        const char* drive;
        const char* folder;
        const char* name;
        const char* ext;
    };
    // A drive is only a letter-colon prefix; the folder keeps its trailing separator of either
    // kind; the extension starts at the last dot, so "archive.tar.gz" keeps ".tar" in its name and
    // ".hidden" is all extension; a dot in a folder name is not an extension.
    const Case cases[] = {
        {"C:\\Music\\Wake Up.mp3", "C:", "\\Music\\", "Wake Up", ".mp3"},
        {"/home/me/Wake Up.mp3", "", "/home/me/", "Wake Up", ".mp3"},
        {"mixed/dir\\x.wma", "", "mixed/dir\\", "x", ".wma"},
        {"/music.d/no extension", "", "/music.d/", "no extension", ""},
        {"archive.tar.gz", "", "", "archive.tar", ".gz"},
        {"/m/.hidden", "", "/m/", "", ".hidden"},
        {"C:", "C:", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const PathParts p = SplitPath(QString::fromUtf8(c.path));
        EXPECT_EQ(p.drive, QString::fromUtf8(c.drive)) << c.path;
        EXPECT_EQ(p.folder, QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(p.name, QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(p.ext, QString::fromUtf8(c.ext)) << c.path;
    }
}

TEST(SplitPath, RecognisesM3uWithoutCase) {
    // Only a final ".m3u" or ".m3u8" counts, in any case; a bare "m3u" and a folder named ".m3u"
    // do not.
    const std::pair<const char*, bool> cases[] = {
        {"/p/list.m3u", true},  {"/p/LIST.M3U", true},  {"/p/list.m3u8", true},
        {"/p/list.M3u8", true}, {"/p/list.mp3", false}, {"/p/m3u", false},
        {"/p.m3u/x", false},
    };
    for (const auto& [path, m3u] : cases) {
        EXPECT_EQ(IsM3uPath(QString::fromUtf8(path)), m3u) << path;
    }
}

TEST(ParseM3u, LineRules) {
    struct Case {
        const char* content;
        QList<QByteArray> expected;
    };
    // Relative lines resolve against the list's folder (/lists/) with backslashes turned into
    // slashes, absolute lines are kept as written, comment lines are dropped, and one trailing CR
    // is stripped from each line.
    const Case cases[] = {
        {"#EXTM3U\r\n#EXTINF:1,x\r\nsong.mp3\r\n", {"/lists/song.mp3"}},
        {"/abs/a\\b.mp3\n", {"/abs/a\\b.mp3"}},  // absolute: as it stands
        {"sub\\deep\\c.mp3\n", {"/lists/sub/deep/c.mp3"}},
        {"abc\r\nabcd\r\n\r\n", {"/lists/abcd"}},  // fewer than 4 characters: skipped
        {"two\r\r\n", {"/lists/two\r"}},           // only one CR goes
        {"\xEF\xBB\xBF#EXTM3U\nx.mp3", {"/lists/x.mp3"}},
        {"\xC3\xA9t\xC3\xA9\n", {}},  // three characters in five bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseM3u(c.content, QStringLiteral("/lists/mix.m3u")), c.expected) << c.content;
    }
}

TEST_F(PlaylistFile, ImportsExtendedM3u) {
    const QString m3u = kData + "/extended.m3u";
    // The pool is refilled on an empty list beforehand, and each imported row joins it, giving all
    // five rows.
    playlist.RefillShufflePool();
    EXPECT_EQ(playlist.AddChosenFile(m3u), 5);
    const QString folder = kData + "/";
    // The path " Spaced.mp3 " keeps its spaces; its extension is ".mp3 " from the last dot, so the
    // name is " Spaced".
    EXPECT_EQ(paths(playlist), QStringList({folder + "Morning.mp3", "/srv/music/Far Away.wav",
                                            folder + "sub/Deeper.wma", folder + " Spaced.mp3 ",
                                            folder + "last.MP3"}));
    EXPECT_EQ(names(playlist), QStringList({"Morning", "Far Away", "Deeper", " Spaced", "last"}));
    EXPECT_EQ(playlist.shufflePool(), QList<qint32>({0, 1, 2, 3, 4}));
    // Every imported entry is written as one CRLF-ended FILE line in import order.
    QByteArray expected;
    for (const QString& p : paths(playlist)) {
        expected += "FILE=" + p.toUtf8() + "\r\n";
    }
    EXPECT_EQ(readAll(file()), expected);
}

TEST_F(PlaylistFile, ImportsUtf8M3u8) {
    EXPECT_EQ(playlist.AddChosenFile(kData + "/names.m3u8"), 2);
    EXPECT_EQ(names(playlist), QStringList({QString::fromUtf8("\xC3\x84rger \xC3\xBC"
                                                              "ber Gr\xC3\xBCn"),
                                            QString::fromUtf8("\xE6\x9B\xB2")}));
    // A second Playlist reading the same directory gets the same paths back from the file.
    Playlist again;
    again.setDataDir(dir.path());
    ASSERT_TRUE(again.ReadPlaylistFile());
    EXPECT_EQ(paths(again), paths(playlist));
}

// Never an entry that can never play: a name that is not valid UTF-8 (read back with U+FFFD
// in it), one with a line break, one that names no file.
TEST_F(PlaylistFile, RefusesNamesThatCannotBeStoredOrPlayed) {
    QStringList refused;
    // Each refused name is reported through entriesRefused; across an import, AddEntry and
    // AddChosenFile this reaches four, and only the one good path is stored and written.
    QObject::connect(&playlist, &Playlist::entriesRefused,
                     [&](const QStringList& names) { refused << names; });
    const QString m3u = dir.filePath("odd.m3u");
    ASSERT_TRUE(writeAll(m3u, "/m/ok.mp3\n/m/bad\xff\xfe.mp3\n/m/cr.mp3\r\r\n"));
    EXPECT_EQ(playlist.AddChosenFile(m3u), 1);
    EXPECT_EQ(refused.size(), 2);
    EXPECT_EQ(playlist.AddEntry(QStringLiteral("/m/line\nbreak.mp3")), -1);
    EXPECT_EQ(playlist.AddChosenFile(dir.filePath(QString::fromUtf8("bad\xEF\xBF\xBD.mp3"))), 0);
    EXPECT_EQ(refused.size(), 4);
    EXPECT_EQ(playlist.count(), 1);
    EXPECT_EQ(readAll(file()), QByteArray("FILE=/m/ok.mp3\r\n"));
}

TEST_F(PlaylistFile, UnreadableM3uAddsNothing) {
    // A list that cannot be read adds nothing and does not create the playlist file.
    EXPECT_EQ(playlist.AddChosenFile(dir.filePath("missing.M3U")), 0);
    EXPECT_EQ(playlist.count(), 0);
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(PlaylistFile, ReaderTakesFileLinesOnly) {
    const QByteArray longPath = "/" + QByteArray(299, 'x');
    // Keys match "FILE=" in any case, blank and other lines are skipped, an empty path still makes
    // an entry, a final line without a line end is read, and a 300-character path is kept whole.
    ASSERT_TRUE(writeAll(
        file(), "FILE=/a/One.mp3\r\nfile=/b/Two.wav\n\r\nTITLE=/c.mp3\nFILE=\r\nFiLe=" + longPath +
                    "\r\nFILE=/last.wma"));
    ASSERT_TRUE(playlist.ReadPlaylistFile());
    EXPECT_EQ(paths(playlist),
              QStringList({"/a/One.mp3", "/b/Two.wav", "", QString(longPath), "/last.wma"}));
    EXPECT_EQ(names(playlist), QStringList({"One", "Two", "", QString(299, 'x'), "last"}));
    // Reading the file fills neither the shuffle pool nor any status.
    EXPECT_TRUE(playlist.shufflePool().isEmpty());
    EXPECT_EQ(playlist.status(0), "");
}

TEST_F(PlaylistFile, MissingFileLeavesPlaylistEmpty) {
    // A missing file returns false and leaves the list empty.
    EXPECT_FALSE(playlist.ReadPlaylistFile());
    EXPECT_EQ(playlist.count(), 0);
}

TEST_F(PlaylistFile, AddsAppendOneLineEach) {
    // AddPlaylistFile adds row 0 in memory only, while each AddEntry appends a line and returns
    // its new row, duplicates included; the pool gains rows 1 and 2 but not row 0.
    playlist.AddPlaylistFile("/mem/only.mp3");
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(playlist.AddEntry("/a/Song.mp3"), 1);
    EXPECT_EQ(playlist.AddEntry("/a/Song.mp3"), 2);
    EXPECT_EQ(readAll(file()), "FILE=/a/Song.mp3\r\nFILE=/a/Song.mp3\r\n");
    EXPECT_EQ(playlist.shufflePool(), QList<qint32>({1, 2}));
    // A path with a line feed cannot be one line of the file.
    EXPECT_EQ(playlist.AddEntry("/a/two\nlines.mp3"), -1);
    EXPECT_EQ(playlist.count(), 3);
}

// The file ends without a line break, so the append writes one first rather than gluing the new
// line onto the old one.
TEST_F(PlaylistFile, AppendDoesNotJoinAnUnfinishedLastLine) {
    ASSERT_TRUE(writeAll(file(), "FILE=/a.mp3"));
    playlist.AddEntry("/b.mp3");
    EXPECT_EQ(readAll(file()), "FILE=/a.mp3\r\nFILE=/b.mp3\r\n");
}

TEST_F(PlaylistFile, RemovesFirstAndThirdOfFour) {
    for (const char* p : {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"}) {
        playlist.AddEntry(p);
    }
    playlist.SetItemStatus(1, "Playing");
    playlist.shufflePool() = {3, 1, 0, 2};
    // Removing rows 2 and 0 from a, b, c, d leaves b and d as rows 0 and 1; the pool {3,1,0,2}
    // loses 0 and 2 and becomes {1,0}, and the status on b moves from row 1 to row 0.
    EXPECT_TRUE(playlist.RemoveSelected({2, 0}));
    EXPECT_EQ(names(playlist), QStringList({"b", "d"}));
    EXPECT_EQ(playlist.shufflePool(), QList<qint32>({1, 0}));  // still d, b
    EXPECT_EQ(playlist.status(0), "Playing");
    EXPECT_EQ(readAll(file()), "FILE=/m/b.mp3\r\nFILE=/m/d.mp3\r\n");

    // Rows 7 and -1 do not exist and are ignored; removing the rest empties the list, the pool and
    // the file.
    EXPECT_TRUE(playlist.RemoveSelected({0, 1, 7, -1}));
    EXPECT_EQ(playlist.count(), 0);
    EXPECT_TRUE(playlist.shufflePool().isEmpty());
    EXPECT_EQ(readAll(file()), "");
}

TEST_F(PlaylistFile, RemovesRangesAndScatteredRowsTogether) {
    for (int i = 0; i < 10; ++i) {
        playlist.AddEntry(QStringLiteral("/m/%1.mp3").arg(i));
    }
    playlist.SetItemStatus(7, "Playing");
    playlist.shufflePool() = {9, 2, 7, 0, 5, 3, 1};
    // What a view holds on to, such as its current row, follows the rows that stay.
    const QPersistentModelIndex kept(playlist.index(5)), removed(playlist.index(6));
    // Unsorted and repeated rows (3 twice) leave 0, 4, 5 and 7 as rows 0 to 3, so the pool
    // {9,2,7,0,5,3,1} keeps 7, 0 and 5 as {3,0,2} and the status on 7 moves to row 3.
    EXPECT_TRUE(playlist.RemoveSelected({9, 1, 2, 3, 6, 8, 3}));
    EXPECT_EQ(names(playlist), QStringList({"0", "4", "5", "7"}));
    EXPECT_EQ(playlist.shufflePool(), QList<qint32>({3, 0, 2}));  // still 7, 0, 5
    EXPECT_EQ(playlist.status(3), "Playing");
    // The index on row 5 now points at row 2 and the one on removed row 6 is invalid, so removal
    // goes through the model's row-removal notifications.
    EXPECT_EQ(kept.row(), 2);
    EXPECT_FALSE(removed.isValid());
    EXPECT_EQ(readAll(file()),
              "FILE=/m/0.mp3\r\nFILE=/m/4.mp3\r\nFILE=/m/5.mp3\r\nFILE=/m/7.mp3\r\n");
}

TEST_F(PlaylistFile, NamesMatchSplitPathWhenRead) {
    // Names read from the file must match SplitPath on each path, including drive-only,
    // folder-only, dot-ended and leading-dot paths.
    const QStringList paths = {"C:\\Music\\a.b.mp3",
                               "/m/x/track",
                               "/m.d/track",
                               "C:song.wma",
                               "/:odd.mp3",
                               "name.",
                               ".hidden",
                               "C:",
                               "/dir/"};
    QByteArray content;
    for (const QString& path : paths) {
        content += "FILE=" + path.toUtf8() + "\r\n";
    }
    ASSERT_TRUE(writeAll(file(), content));
    ASSERT_TRUE(playlist.ReadPlaylistFile());
    QStringList expected;
    for (const QString& path : paths) {
        expected << SplitPath(path).name;
    }
    EXPECT_EQ(names(playlist), expected);
}

TEST_F(PlaylistFile, RemovingNothingStillRewrites) {
    playlist.AddPlaylistFile("/Default Alarm Sound 1.wma");
    // Even an empty removal rewrites the file from memory, so a row added only in memory gets
    // written.
    EXPECT_TRUE(playlist.RemoveSelected({}));
    EXPECT_EQ(readAll(file()), "FILE=/Default Alarm Sound 1.wma\r\n");
}

TEST_F(PlaylistFile, LongAndNonUtf8PathsSurviveARewrite) {
    const QByteArray longPath = "/" + QByteArray(299, 'L');
    const QByteArray latin1 = "/music/caf\xE9 cr\xE8me.mp3";
    ASSERT_TRUE(writeAll(file(), "FILE=" + latin1 + "\r\nFILE=/gone.mp3\r\n"));
    ASSERT_TRUE(playlist.ReadPlaylistFile());
    // The non-UTF-8 path was read as raw bytes; a rewrite after adding a long path and removing
    // row 1 writes those bytes back unchanged.
    playlist.AddEntry(QString::fromUtf8(longPath));
    ASSERT_TRUE(playlist.RemoveSelected({1}));
    EXPECT_EQ(readAll(file()), "FILE=" + latin1 + "\r\nFILE=" + longPath + "\r\n");

    Playlist again;
    again.setDataDir(dir.path());
    ASSERT_TRUE(again.ReadPlaylistFile());
    ASSERT_EQ(again.count(), 2);
    // A fresh read keeps the exact bytes in rawPath and all 300 characters of the long path.
    EXPECT_EQ(again.entries().at(0).rawPath, latin1);
    EXPECT_EQ(again.entries().at(1).sPath.size(), 300);
}

TEST_F(PlaylistFile, MissingDirectoryKeepsMemory) {
    // When the data directory does not exist, AddEntry still adds row 0 in memory, and
    // RemoveSelected returns false because the rewrite fails.
    playlist.setDataDir(dir.filePath("not/there"));
    EXPECT_EQ(playlist.AddEntry("/m/a.mp3"), 0);
    EXPECT_FALSE(playlist.RemoveSelected({}));
    EXPECT_EQ(names(playlist), QStringList({"a"}));
}

TEST_F(PlaylistFile, StatusTextsFollowRows) {
    playlist.AddPlaylistFile("/a.mp3");
    playlist.AddPlaylistFile("/b.mp3");
    playlist.SetItemStatus(1, "Playing");
    // Rows 5 and -1 are outside the two-row list and are ignored.
    playlist.SetItemStatus(5, "Playing");
    playlist.SetItemStatus(-1, "Playing");
    // StatusRole gives the status text, while the default role gives the entry's name.
    EXPECT_EQ(playlist.data(playlist.index(1), Playlist::StatusRole).toString(), "Playing");
    EXPECT_EQ(playlist.data(playlist.index(0)).toString(), "a");
    playlist.ClearStatus();
    EXPECT_EQ(playlist.status(1), "");
}
