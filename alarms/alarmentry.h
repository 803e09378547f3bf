#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// One alarm as the list keeps it: the time text ("7:30 AM") and the frequency text
// ("Once", "Every Day", "On 12/09/2026", "Every Monday").
struct AlarmEntry {
    QString sTime;
    QString sFreq;

    bool operator==(const AlarmEntry&) const = default;
};

// The same two texts as the bytes they were stored with, so that a hand-edited line that is
// not valid UTF-8 goes back to the file unchanged.
struct AlarmEntryBytes {
    QByteArray time;
    QByteArray freq;

    bool operator==(const AlarmEntryBytes&) const = default;
};

// How often an alarm rings, in the order the add-alarm dialog offers them. Stored as "Once",
// "Every Day", "On " and the date, or "Every " and the name of the weekday.
enum class AlarmFrequency : qint32 { Once, EveryDay, OnDate, EveryWeekday };
inline constexpr std::array<AlarmFrequency, 4> kAlarmFrequencies = {
    AlarmFrequency::Once, AlarmFrequency::EveryDay, AlarmFrequency::OnDate,
    AlarmFrequency::EveryWeekday};

inline constexpr const char* kAlarmFileName = "orvik.al";

// Splits a stored value (the text after "TIME=") at its first ";FREQ=". A value without one
// has an empty time, and its frequency is the value from the sixth byte on.
AlarmEntryBytes SplitAlarmValue(const QByteArray& value);

// "7:30:00 AM" -> "7:30 AM": hour and minute as numbers, the seconds dropped.
QString ComposeAlarmTime(const QString& rawTime);
// The stored text of a frequency; `sDate` is the date or the weekday name.
QString ComposeAlarmFreq(AlarmFrequency frequency, const QString& sDate);
AlarmEntry ComposeAlarmEntry(const QString& rawTime, AlarmFrequency frequency,
                             const QString& sDate);

// "TIME=" time ";FREQ=" freq CR LF.
QByteArray AlarmFileLine(const QByteArray& time, const QByteArray& freq);
