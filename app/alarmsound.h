#pragma once

#include <QString>

inline constexpr const char* kDefaultAlarmSoundName = "Default Alarm Sound 1.wma";

// The data directory's own copy of the default alarm sound when it has one, else the copy
// installed with the program, so an alarm on an empty playlist always has a sound to play.
QString defaultAlarmSoundPath(const QString& dataDir);
