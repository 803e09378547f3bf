#pragma once

#include "alarms/alarmentry.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

class AlarmListModel;

// When the alarms are due, in local time (TZ), by the same texts the minute check compares:
// an alarm is due at the minute whose time text matches its time (in any case) and whose
// "Once", "Every Day", date text or day text matches its frequency (exactly). Two rules
// make local time ring each alarm once a day: a time that comes twice (the autumn change)
// is due at its first coming only, and a time that does not come (the spring change) is
// due at the first minute after the gap.

// One alarm's time and frequency, read back from its texts.
struct AlarmRule {
    bool valid = false;  // false when no clock text ever matches: never due
    int hour = 0;        // 0..23
    int minute = 0;
    AlarmFrequency frequency = AlarmFrequency::EveryDay;
    int weekday = 0;  // 0 = Sunday
    QDate date;
};

AlarmRule parseAlarm(const QString& time, const QString& freq);

// The canonical time text of a rule, "7:30 AM".
QString ruleTimeText(const AlarmRule& rule);

// A moment an alarm is due: `at` is the epoch second of the minute's start, -1 for none;
// `wall` is the local date and time the alarm stands for, as seconds since 1970-01-01 00:00
// of a zone without changes, so two comings of one time on one date share it.
struct DueMoment {
    qint64 at = -1;
    qint64 wall = 0;
};

// When the alarm is due on the local day `day`.
DueMoment dueOn(const AlarmRule& rule, QDate day);
// The latest moment in (after, upTo] at which the alarm is due.
DueMoment lastDueIn(const AlarmRule& rule, qint64 after, qint64 upTo);
// The earliest moment after `after` at which the alarm is due.
DueMoment firstDueAfter(const AlarmRule& rule, qint64 after);

// The alarms due in the minutes (after, upTo]. The one minute of a tick with no gap before
// it costs one comparison of texts per alarm, as the plain minute check does.
class DueWindow {
public:
    DueWindow(qint64 after, qint64 upTo);
    // When the alarm with these texts is last due in the window; `rule` gets its reading
    // whenever it can be due.
    DueMoment lastDue(const QString& time, const QString& freq, AlarmRule& rule) const;

private:
    qint64 m_after;
    qint64 m_upTo;
    bool m_plainMinute = false;
    QString m_timeText;
};

// The row of the first alarm due in the minute holding `secs`, or -1.
int firstDueRow(const AlarmListModel& alarms, qint64 secs);

// The epoch second of the start of the earliest minute strictly after `afterSecs` in which
// some alarm is due, or -1 when none ever is.
qint64 nextAlarmDue(const AlarmListModel& alarms, qint64 afterSecs);
