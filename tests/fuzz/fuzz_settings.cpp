// The settings file reader: any bytes read, then what it made written and read back the same.
#include "fuzzdir.h"
#include "settings/settings.h"

namespace {

void checkFile(const QByteArray& input, const Settings& read) {
    const QString path = fuzzDataDir() + QStringLiteral("/orvik.con");
    writeWhole(path, input);
    Settings fromFile;
    FUZZ_CHECK(loadSettingsFile(path, fromFile));
    FUZZ_CHECK(fromFile == read);
    FUZZ_CHECK(readWhole(path) == input);  // reading writes nothing

    FUZZ_CHECK(saveSettingsFile(path, read));
    FUZZ_CHECK(readWhole(path) == formatSettings(read));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzzBytes(data, size);
    Settings read;
    int transCalls = 0;
    readSettings(input, read, [&](qint32) { ++transCalls; });
    for (const SettingField& field : kSettingFields) {
        if (field.isSwitch) {
            FUZZ_CHECK(read.*field.member == 0 || read.*field.member == 1);
        }
    }
    // Every TRANS line is applied, so there can be no more calls than lines of 255 bytes.
    FUZZ_CHECK(transCalls <= splitLinePieces(input, 255).size());

    Settings back;
    back.TRANS = read.TRANS ^ 1;  // a start value the written text must overwrite
    readSettings(formatSettings(read), back);
    FUZZ_CHECK(back == read);

    if (throughFiles(input)) {
        checkFile(input, read);
    }
    return 0;
}
