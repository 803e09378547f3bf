// M3U import: any bytes as the content of any M3U path. The input's first line, up to a NUL
// byte, is the M3U file's own path when it has one. The path split loses nothing, every
// line becomes at most one entry, and what an import adds is what the playlist file keeps.
#include "fuzzdir.h"
#include "platform/datafile.h"
#include "playlist/playlist.h"

#include <QFile>

namespace {

void checkSplit(const QString& path) {
    const PathParts parts = SplitPath(path);
    FUZZ_CHECK(parts.drive + parts.folder + parts.name + parts.ext == path);
    FUZZ_CHECK(!parts.name.contains(QLatin1Char('/')) && !parts.name.contains(QLatin1Char('\\')));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray content = fuzzBytes(data, size);
    QString m3uPath = QStringLiteral("/music/list.m3u");
    const qsizetype nul = content.indexOf('\0');
    if (nul >= 0 && nul < 256) {
        m3uPath = QString::fromUtf8(content.left(nul));
        content.remove(0, nul + 1);
    }
    checkSplit(m3uPath);
    const QList<QByteArray> paths = ParseM3u(content, m3uPath);
    FUZZ_CHECK(paths.size() <= splitFileLines(content).size());
    const PathParts where = SplitPath(m3uPath);
    const QByteArray folder = (where.drive + where.folder).toUtf8();
    for (const QByteArray& path : paths) {
        // A line feed in the M3U file's own folder is the only way one gets in; such an entry
        // is refused when it is added, as it would split its line of the playlist file.
        FUZZ_CHECK(!path.contains('\n') || folder.contains('\n'));
        FUZZ_CHECK(path.startsWith('/') || path.startsWith(folder));
        checkSplit(QString::fromUtf8(path));
    }

    // The import reads and appends through real files: only while that stays cheap.
    if (paths.size() > 8 || !throughFiles(content)) {
        return 0;
    }
    const QString& dir = fuzzDataDir();
    const QString m3uFile = dir + QStringLiteral("/list.m3u");
    writeWhole(m3uFile, content);
    Playlist playlist;
    playlist.setDataDir(dir);
    QFile::remove(playlist.filePath());
    FUZZ_CHECK(playlist.ImportM3u(m3uFile) == playlist.count());
    for (const PlaylistEntry& entry : playlist.entries()) {
        FUZZ_CHECK(!entry.rawPath.contains('\n'));
    }
    FUZZ_CHECK(playlist.shufflePool().size() == playlist.count());
    Playlist stored;
    stored.setDataDir(dir);
    stored.ReadPlaylistFile();
    FUZZ_CHECK(stored.count() == playlist.count());
    for (int row = 0; row < playlist.count(); ++row) {
        FUZZ_CHECK(stored.entries().at(row).rawPath == playlist.entries().at(row).rawPath);
    }
    return 0;
}
