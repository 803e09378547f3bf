// The settings file reader: any bytes read, then what it made written and read back the same.
#include "fuzzdir.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzDataDir() + QStringLiteral("/orvik.con");
    const QByteArray input = fuzzBytes(data, size);
    writeWhole(path, input);

    Settings read;
    int transCalls = 0;
    FUZZ_CHECK(loadSettingsFile(path, read, [&](qint32) { ++transCalls; }));
    for (const SettingField& field : kSettingFields) {
        if (field.isSwitch) {
            FUZZ_CHECK(read.*field.member == 0 || read.*field.member == 1);
        }
    }
    // Every TRANS line is applied, so there can be no more calls than lines of 255 bytes.
    FUZZ_CHECK(transCalls <= splitLinePieces(input, 255).size());
    FUZZ_CHECK(readWhole(path) == input);  // reading writes nothing

    FUZZ_CHECK(saveSettingsFile(path, read));
    Settings back;
    back.TRANS = read.TRANS ^ 1;  // a start value the file must overwrite
    FUZZ_CHECK(loadSettingsFile(path, back));
    FUZZ_CHECK(back == read);
    return 0;
}
