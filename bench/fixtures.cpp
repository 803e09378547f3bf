/*
 * Builds benchmark inputs as in-memory text: music paths, playlist and M3U contents, and alarm
 * lines, all derived from the row index alone, so each run sees the same data; writeFile puts a
 * content on disk.
 */
#include "fixtures.h"

#include <QFile>

namespace bench {

QByteArray musicPath(int i) {
    // Row 25 gives Artist 25, Album 2, track 02, so twelve rows share an album number and artists
    // repeat every 40 rows.
    return QStringLiteral("/home/listener/Music/Artist %1/Album %2/%3 - Track number %4.mp3")
        .arg(i % 40)
        .arg(i / 12)
        .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
        .arg(i)
        .toUtf8();
}

QByteArray playlistFile(int count) {
    QByteArray content;
    for (int i = 0; i < count; ++i) {
        content += "FILE=" + musicPath(i) + "\r\n";
    }
    return content;
}

QByteArray m3uFile(int count) {
    QByteArray content = "#EXTM3U\n";
    for (int i = 0; i < count; ++i) {
        content += "#EXTINF:215,Artist - Track number " + QByteArray::number(i) + "\n";
        content += musicPath(i) + "\n";
    }
    return content;
}

void fillAlarms(AlarmListModel& model, int count) {
    static const char* const kFreqs[] = {"Once", "Every Day", "On 3/14/2031", "Every Monday"};
    for (int i = 0; i < count; ++i) {
        const int minute = i % 60;
        // Row 61 gives 2:01 AM; hours run 1 to 11 and every line reads AM.
        const int hour = 1 + (i / 60) % 11;  // never 12, so never noon
        model.AddAlarmEntry(QStringLiteral("%1:%2 AM;FREQ=%3")
                                .arg(hour)
                                .arg(minute, 2, 10, QLatin1Char('0'))
                                .arg(QLatin1String(kFreqs[i % 4])));
    }
}

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

}  // namespace bench
