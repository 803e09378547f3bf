#pragma once

#include "alarms/alarmlistmodel.h"

#include <QByteArray>
#include <QString>

// Data files of the sizes the benchmarks work on, shaped like a real music collection.
namespace bench {

// The path of music file `i`: a few dozen artists, albums of a dozen tracks.
QByteArray musicPath(int i);
// An orvik.pl of `count` FILE= lines.
QByteArray playlistFile(int count);
// An M3U of `count` entries, with the #EXTINF lines players write before each.
QByteArray m3uFile(int count);
// `count` alarms none of which is due at noon, so a check walks the whole list.
void fillAlarms(AlarmListModel& model, int count);

bool writeFile(const QString& path, const QByteArray& content);

}  // namespace bench
