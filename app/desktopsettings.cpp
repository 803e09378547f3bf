/*
 * Reads and writes the one-line file that holds the unmute switch as "UNMUTEFORALARMS=" followed
 * by 0 or 1.
 */
#include "app/desktopsettings.h"

#include "platform/datafile.h"

namespace {
constexpr char kUnmuteKey[] = "UNMUTEFORALARMS=";
}

DesktopSettings DesktopSettings::load(const QString& path) {
    DesktopSettings settings;
    const std::optional<QByteArray> content = readDataFile(path);
    if (!content) {
        return settings;
    }
    for (const QByteArray& line : splitFileLines(*content)) {
        const QByteArray key(kUnmuteKey);
        // The key matches in any case and needs at least one character after it; "unmuteforalarms=
        // 1 " trims to "1". Other values are skipped, and a later valid line overrides an earlier
        // one.
        if (line.size() > key.size() &&
            line.left(key.size()).compare(key, Qt::CaseInsensitive) == 0) {
            const QByteArray value = line.mid(key.size()).trimmed();
            if (value == "0" || value == "1") {
                settings.unmuteForAlarms = value == "1";
            }
        }
    }
    return settings;
}

SaveResult DesktopSettings::save(const QString& path) const {
    return replaceFileContents(path,
                               QByteArray(kUnmuteKey) + (unmuteForAlarms ? "1" : "0") + "\r\n");
}
