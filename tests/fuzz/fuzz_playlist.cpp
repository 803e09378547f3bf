// The playlist file reader: any bytes read, rows in step with their status texts, and every
// entry back the same, byte for byte, after a rewrite.
#include "fuzzdir.h"
#include "playlist/playlist.h"

namespace {

void checkSame(const Playlist& first, const Playlist& second) {
    FUZZ_CHECK(second.count() == first.count());
    for (int row = 0; row < first.count(); ++row) {
        FUZZ_CHECK(second.entries().at(row).rawPath == first.entries().at(row).rawPath);
    }
}

void checkFile(const QByteArray& input, const Playlist& read) {
    Playlist first;
    first.setDataDir(fuzzDataDir());
    writeWhole(first.filePath(), input);
    FUZZ_CHECK(first.ReadPlaylistFile());
    FUZZ_CHECK(readWhole(first.filePath()) == input);
    checkSame(read, first);

    FUZZ_CHECK(first.RemoveSelected({}));  // removes nothing, rewrites the file
    FUZZ_CHECK(readWhole(first.filePath()) == read.fileContent());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzzBytes(data, size);
    Playlist first;
    first.readContent(input);
    FUZZ_CHECK(first.shufflePool().isEmpty());  // the pool fills only from added entries
    for (int row = 0; row < first.count(); ++row) {
        const PlaylistEntry& entry = first.entries().at(row);
        FUZZ_CHECK(!entry.rawPath.contains('\n'));
        FUZZ_CHECK(entry.sName == SplitPath(entry.sPath).name);
        FUZZ_CHECK(first.status(row).isEmpty());
    }
    Playlist second;
    second.readContent(first.fileContent());
    checkSame(first, second);

    if (throughFiles(input)) {
        checkFile(input, first);
    }
    return 0;
}
