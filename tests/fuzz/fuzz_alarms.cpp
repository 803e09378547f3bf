// The alarm file reader and the entry split: any bytes read, every alarm read comes back the
// same after the file has been rewritten, and the split never loses a byte.
#include "alarms/alarmentry.h"
#include "alarms/alarmlistmodel.h"
#include "fuzzdir.h"

namespace {

void checkSplit(const QByteArray& value) {
    const AlarmEntryBytes entry = SplitAlarmValue(value);
    if (value.contains(";FREQ=")) {
        FUZZ_CHECK(!entry.time.contains(";FREQ="));
        FUZZ_CHECK(entry.time + ";FREQ=" + entry.freq == value);
    } else {
        FUZZ_CHECK(entry.time.isEmpty());
        FUZZ_CHECK(entry.freq == value.mid(5));
    }
}

void checkSame(const AlarmListModel& first, const AlarmListModel& second) {
    FUZZ_CHECK(second.count() == first.count());
    for (int row = 0; row < first.count(); ++row) {
        FUZZ_CHECK(second.timeAt(row) == first.timeAt(row));
        FUZZ_CHECK(second.freqAt(row) == first.freqAt(row));
    }
}

void checkFile(const QByteArray& input, const AlarmListModel& read) {
    const QString& dir = fuzzDataDir();
    AlarmListModel first;
    first.setDataDir(dir);
    writeWhole(first.filePath(), input);
    FUZZ_CHECK(first.ReadAlarmFile());
    FUZZ_CHECK(readWhole(first.filePath()) == input);
    checkSame(read, first);

    FUZZ_CHECK(first.deleteAt(-1));  // deletes nothing, rewrites the file from the list
    FUZZ_CHECK(readWhole(first.filePath()) == read.fileContent());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzzBytes(data, size);
    checkSplit(input);
    // The snooze and the dialog compose a time text from a raw one; any text stays bounded.
    FUZZ_CHECK(ComposeAlarmTime(QString::fromUtf8(input)).size() < 40);

    AlarmListModel first;
    first.readContent(input);
    FUZZ_CHECK(first.rowCount() == first.count());
    AlarmListModel second;
    second.readContent(first.fileContent());
    checkSame(first, second);

    if (throughFiles(input)) {
        checkFile(input, first);
    }
    return 0;
}
