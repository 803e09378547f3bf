#pragma once

#include <QByteArray>
#include <QString>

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

// Frequency kinds of the add-alarm dialog.
enum AlarmKind : qint32 { KindOnce = 0, KindEveryDay = 1, KindDate = 2, KindWeekDay = 3 };

inline constexpr const char* kAlarmFileName = "orvik.al";

// Splits a stored value (the text after "TIME=") at its first ";FREQ=". A value without one
// has an empty time, and its frequency is the value from the sixth byte on.
AlarmEntryBytes SplitAlarmValue(const QByteArray& value);

// "7:30:00 AM" -> "7:30 AM": hour and minute as numbers, the seconds dropped.
QString ComposeAlarmTime(const QString& rawTime);
// The frequency text of a dialog kind; `sDate` is the date or the weekday name.
QString ComposeAlarmFreq(qint32 dSel, const QString& sDate);
AlarmEntry ComposeAlarmEntry(const QString& rawTime, qint32 dSel, const QString& sDate);

// "TIME=" time ";FREQ=" freq CR LF.
QByteArray AlarmFileLine(const QByteArray& time, const QByteArray& freq);
