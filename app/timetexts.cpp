/*
 * Turns an epoch second into local calendar fields with the C library, then builds each text from
 * those fields alone, so all the texts for one moment agree when they come from one localTimeAt
 * result.
 */
#include "app/timetexts.h"

#include <ctime>

LocalTime localTimeAt(qint64 secondsSinceEpoch) {
    const auto t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, so August 2005 comes back as 105 and 7 and is
    // shifted here.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min,         tm.tm_sec,     tm.tm_wday};
}

namespace {
int hour12(const LocalTime& t) {
    // Hours 0 and 12 both give 12, so hour 0 minute 5 reads 12:05 AM and hour 13 reads 1:00 PM.
    return t.hour % 12 == 0 ? 12 : t.hour % 12;
}
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
}  // namespace

QString faceTimeText(const LocalTime& t) {
    return QString::number(hour12(t)) + QLatin1Char(':') + twoDigits(t.minute);
}

QString amPmText(const LocalTime& t) {
    return t.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
}

QString timeText(const LocalTime& t) {
    return faceTimeText(t) + QLatin1Char(' ') + amPmText(t);
}

QString dateText(const LocalTime& t) {
    return QStringLiteral("On %1/%2/%3").arg(t.month).arg(twoDigits(t.day)).arg(t.year);
}

QString faceDateText(const LocalTime& t) {
    return QStringLiteral("%1/%2/%3")
        .arg(t.month)
        .arg(twoDigits(t.day))
        .arg(twoDigits(t.year % 100));
}

QString weekdayName(int weekday) {
    static const char* const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
    return QString::fromLatin1(names[((weekday % 7) + 7) % 7]);
}

QString dayText(const LocalTime& t) {
    return QStringLiteral("Every ") + weekdayName(t.weekday);
}
