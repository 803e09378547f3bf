#pragma once

#include <QString>
#include <QtGlobal>

// The fields of a local time that the clock face and the alarm check print.
struct LocalTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
    int weekday = 4;  // 0 = Sunday
};

// Local time of the zone in force (TZ), whole seconds.
LocalTime localTimeAt(qint64 secondsSinceEpoch);

// The texts are fixed English forms whatever the user's locale, since stored alarms are
// compared with them as text.
QString timeText(const LocalTime& t);      // "7:05 AM": hour without leading zero
QString dateText(const LocalTime& t);      // "On 8/05/2005"
QString dayText(const LocalTime& t);       // "Every Monday"
QString faceTimeText(const LocalTime& t);  // "7:05"
QString amPmText(const LocalTime& t);      // "AM" or "PM"
QString faceDateText(const LocalTime& t);  // "8/05/05"
QString weekdayName(int weekday);          // 0 = "Sunday"
