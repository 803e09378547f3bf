/*
 * Converts between the add-alarm dialog's output, the texts an alarm is listed with, and the
 * TIME=...;FREQ=... lines of the alarm file.
 */
#include "alarms/alarmentry.h"

#include <cstdio>

namespace {

constexpr char kFreqKey[] = ";FREQ=";
// The length of ";FREQ=", which is the number of bytes skipped after the key is found.
constexpr int kFreqKeyLength = 6;

}  // namespace

AlarmEntryBytes SplitAlarmValue(const QByteArray& value) {
    const qsizetype at = value.indexOf(kFreqKey);
    if (at < 0) {
        return {QByteArray(), value.mid(5)};
    }
    return {value.left(at), value.mid(at + kFreqKeyLength)};
}

QString ComposeAlarmTime(const QString& rawTime) {
    // Read as the time picker writes it; the buffer and the designator's width bound what a
    // malformed text can reach, and fields that do not parse stay 0 or empty.
    char al_time[20] = {};
    qstrncpy(al_time, rawTime.toUtf8().constData(), sizeof al_time);
    int hour = 0;
    int minute = 0;
    int second = 0;
    char al_d[5] = {};
    [[maybe_unused]] const int fields =
        std::sscanf(al_time, "%d:%d:%d %4s", &hour, &minute, &second, al_d);
    // With "12:05:00 PM" the hour is 12, the minute 5 and the designator "PM", giving "12:05 PM";
    // the designator is kept as read, at most four characters.
    return QString::asprintf("%d:%02d %s", hour, minute, al_d);
}

QString ComposeAlarmFreq(AlarmFrequency frequency, const QString& sDate) {
    switch (frequency) {
        case AlarmFrequency::EveryDay:
            return QStringLiteral("Every Day");
        case AlarmFrequency::OnDate:
            return QStringLiteral("On ") + sDate;
        case AlarmFrequency::EveryWeekday:
            return QStringLiteral("Every ") + sDate;
        case AlarmFrequency::Once:
            break;
    }
    // Once, and any value outside the enum, ends here.
    return QStringLiteral("Once");
}

AlarmEntry ComposeAlarmEntry(const QString& rawTime, AlarmFrequency frequency,
                             const QString& sDate) {
    return {ComposeAlarmTime(rawTime), ComposeAlarmFreq(frequency, sDate)};
}

QByteArray AlarmFileLine(const QByteArray& time, const QByteArray& freq) {
    QByteArray line;
    // 13 is the fixed text: "TIME=" (5), ";FREQ=" (6) and CR LF (2).
    line.reserve(time.size() + freq.size() + 13);
    line.append("TIME=").append(time).append(kFreqKey).append(freq).append("\r\n");
    return line;
}
