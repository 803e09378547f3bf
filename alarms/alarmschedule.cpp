/*
 * Reads an alarm's time and frequency texts into a rule and finds the epoch seconds at which it is
 * due in local time. parseAlarm checks each text by rebuilding it with the clock's own text
 * functions. dueOn maps one local day to an instant, and lastDueIn, firstDueAfter and DueWindow
 * search the days around a range with it. Zone changes are found only by probing localTimeAt at
 * chosen instants.
 */
#include "alarms/alarmschedule.h"

#include "alarms/alarmlistmodel.h"
#include "app/timetexts.h"

#include <algorithm>

namespace {

constexpr qint64 kDay = 86400;
// A weekly alarm comes within seven days; one more covers a time pushed past midnight.
constexpr int kDaysAround = 8;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil); a
// day of 0 is the last of the month before, so a failed conversion still gives a number.
qint64 daysFromCivil(qint64 y, int m, int d) {
    // Years start in March so that a leap day ends the year; 1970-01-01 gives era 4, yoe 369, doy
    // 306, doe 135080, and 4·146097 + 135080 − 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

qint64 wallOf(const LocalTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * kDay + t.hour * 3600 + t.minute * 60 + t.second;
}

qint64 wallAt(qint64 secs) {
    return wallOf(localTimeAt(secs));
}

QDate localDate(qint64 secs) {
    const LocalTime t = localTimeAt(secs);
    return QDate(t.year, t.month, t.day);
}

bool appliesOn(const AlarmRule& rule, QDate day) {
    switch (rule.frequency) {
        // "Once" applies on any day here, just as "Every Day" does.
        case AlarmFrequency::Once:
        case AlarmFrequency::EveryDay:
            return true;
        case AlarmFrequency::EveryWeekday:
            // Qt numbers days from 1 (Monday) to 7 (Sunday), so % 7 puts Sunday at 0, as the rule
            // does.
            return day.dayOfWeek() % 7 == rule.weekday;
        case AlarmFrequency::OnDate:
            return day == rule.date;
    }
    return false;
}

// The first whole minute after the gap a local time `wall` falls in, which lies between
// the instants `lo` and `hi`; -1 when there is no such gap.
qint64 firstMinuteAfterGap(qint64 wall, qint64 lo, qint64 hi) {
    if (!(wallAt(lo) < wall && wallAt(hi) > wall)) {
        return -1;
    }
    // Keeps wallAt(lo) <= wall < wallAt(hi), so hi ends as the first second whose local time is
    // past `wall`.
    while (hi - lo > 1) {
        const qint64 mid = lo + (hi - lo) / 2;
        (wallAt(mid) > wall ? hi : lo) = mid;
    }
    const int second = localTimeAt(hi).second;
    // Rounds up to a whole minute: a hi showing 03:00:20 gives hi + 40.
    return second == 0 ? hi : hi + 60 - second;
}

bool parseTime(const QString& time, AlarmRule& rule) {
    const qsizetype colon = time.indexOf(QLatin1Char(':'));
    // Exactly five characters must follow the colon: two minute digits, one left to the round trip
    // below, and the two-letter half.
    if (colon < 1 || time.size() != colon + 6) {
        return false;
    }
    bool hourOk = false;
    bool minuteOk = false;
    const int hour12 = time.left(colon).toInt(&hourOk);
    const int minute = time.mid(colon + 1, 2).toInt(&minuteOk);
    const QString half = time.mid(colon + 4);
    const bool pm = half.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
    if (!hourOk || !minuteOk || hour12 < 1 || hour12 > 12 || minute < 0 || minute > 59 ||
        (!pm && half.compare(QLatin1String("AM"), Qt::CaseInsensitive) != 0)) {
        return false;
    }
    // 12 AM gives hour 0, 12 PM gives 12, and 7 PM gives 19.
    rule.hour = hour12 % 12 + (pm ? 12 : 0);
    rule.minute = minute;
    // Read back through the clock's own text, so "07:30 AM" stays as unmatched as ever.
    return ruleTimeText(rule).compare(time, Qt::CaseInsensitive) == 0;
}

bool parseDate(const QString& freq, AlarmRule& rule) {
    // Skips "On " and needs three numbers separated by '/'. An impossible date such as 2/30 fails
    // isValid, and any other spelling fails the exact comparison with dateText.
    const QStringList parts = freq.mid(3).split(QLatin1Char('/'));
    if (parts.size() != 3) {
        return false;
    }
    LocalTime t;
    t.month = parts[0].toInt();
    t.day = parts[1].toInt();
    t.year = parts[2].toInt();
    rule.date = QDate(t.year, t.month, t.day);
    return rule.date.isValid() && dateText(t) == freq;
}

bool parseFreq(const QString& freq, AlarmRule& rule) {
    if (freq == QLatin1String("Once") || freq == QLatin1String("Every Day")) {
        rule.frequency =
            freq == QLatin1String("Once") ? AlarmFrequency::Once : AlarmFrequency::EveryDay;
        return true;
    }
    if (freq.startsWith(QLatin1String("On "))) {
        rule.frequency = AlarmFrequency::OnDate;
        return parseDate(freq, rule);
    }
    for (int weekday = 0; weekday < 7; ++weekday) {
        LocalTime t;
        t.weekday = weekday;
        if (freq == dayText(t)) {
            rule.frequency = AlarmFrequency::EveryWeekday;
            rule.weekday = weekday;
            return true;
        }
    }
    return false;
}

}  // namespace

AlarmRule parseAlarm(const QString& time, const QString& freq) {
    AlarmRule rule;
    // A time that fails leaves the frequency unread, and an invalid rule is never due.
    rule.valid = parseTime(time, rule) && parseFreq(freq, rule);
    return rule;
}

QString ruleTimeText(const AlarmRule& rule) {
    LocalTime t;
    t.hour = rule.hour;
    t.minute = rule.minute;
    return timeText(t);
}

DueMoment dueOn(const AlarmRule& rule, QDate day) {
    if (!rule.valid || !day.isValid() || !appliesOn(rule, day)) {
        return {};
    }
    const qint64 wall = daysFromCivil(day.year(), day.month(), day.day()) * kDay +
                        rule.hour * 3600 + rule.minute * 60;
    // The offsets in force a day either side of the time: at most one change lies between,
    // so the instant is the wall time less one of them, the earlier when both fit.
    const qint64 before = wall - (wallAt(wall - kDay) - (wall - kDay));
    const qint64 after = wall - (wallAt(wall + kDay) - (wall + kDay));
    const qint64 early = std::min(before, after);
    const qint64 late = std::max(before, after);
    // In autumn both candidates may show `wall`, and the earlier is its first coming. In spring,
    // with clocks jumping from 02:00 to 03:00, neither shows 02:30, so the alarm goes to the first
    // minute after the gap, 03:00.
    if (wallAt(early) == wall) {
        return {early, wall};
    }
    if (wallAt(late) == wall) {
        return {late, wall};
    }
    const qint64 at = firstMinuteAfterGap(wall, early, late);
    return at == -1 ? DueMoment{} : DueMoment{at, wall};
}

DueMoment lastDueIn(const AlarmRule& rule, qint64 after, qint64 upTo) {
    if (!rule.valid || upTo <= after) {
        return {};
    }
    const auto inRange = [&](const DueMoment& d) {
        return d.at != -1 && d.at > after && d.at <= upTo;
    };
    if (rule.frequency == AlarmFrequency::OnDate) {
        const DueMoment d = dueOn(rule, rule.date);
        return inRange(d) ? d : DueMoment{};
    }
    const QDate last = localDate(upTo);
    // Walks back from upTo's date for at most eight days, and not past the day before `after`'s
    // date, whose time a gap may push into the range; the first hit is the latest.
    const QDate first = std::max(last.addDays(-kDaysAround), localDate(after).addDays(-1));
    for (QDate day = last; day >= first; day = day.addDays(-1)) {
        const DueMoment d = dueOn(rule, day);
        if (inRange(d)) {
            return d;
        }
    }
    return {};
}

DueMoment firstDueAfter(const AlarmRule& rule, qint64 after) {
    if (!rule.valid) {
        return {};
    }
    if (rule.frequency == AlarmFrequency::OnDate) {
        const DueMoment d = dueOn(rule, rule.date);
        return d.at != -1 && d.at > after ? d : DueMoment{};
    }
    const QDate start = localDate(after);
    // The day before `after`'s date counts for a time pushed past midnight; ten days reach any
    // weekly alarm, and the first hit is the earliest.
    for (int i = -1; i <= kDaysAround; ++i) {
        const DueMoment d = dueOn(rule, start.addDays(i));
        if (d.at != -1 && d.at > after) {
            return d;
        }
    }
    return {};
}

DueWindow::DueWindow(qint64 after, qint64 upTo) : m_after(after), m_upTo(upTo) {
    const LocalTime local = localTimeAt(upTo);
    // A plain minute spans at most 60 seconds and ends on a minute's start that came 60 local
    // seconds after the one before. No gap-pushed alarm can fall in it, so only an alarm whose
    // time text is upTo's can be due.
    m_plainMinute =
        upTo - after <= 60 && local.second == 0 && wallAt(upTo) - wallAt(upTo - 60) == 60;
    m_timeText = timeText(local);
}

DueMoment DueWindow::lastDue(const QString& time, const QString& freq, AlarmRule& rule) const {
    // Other texts are rejected without parsing, which leaves `rule` invalid.
    if (m_plainMinute && time.compare(m_timeText, Qt::CaseInsensitive) != 0) {
        rule = {};
        return {};
    }
    rule = parseAlarm(time, freq);
    return lastDueIn(rule, m_after, m_upTo);
}

int firstDueRow(const AlarmListModel& alarms, qint64 secs) {
    const qint64 minute = secs - localTimeAt(secs).second;
    // (minute − 1, minute] holds only the minute's start; when several alarms are due then, the
    // lowest row wins.
    const DueWindow window(minute - 1, minute);
    AlarmRule rule;
    for (int row = 0; row < alarms.count(); ++row) {
        if (window.lastDue(alarms.timeAt(row), alarms.freqAt(row), rule).at == minute) {
            return row;
        }
    }
    return -1;
}

qint64 nextAlarmDue(const AlarmListModel& alarms, qint64 afterSecs) {
    // Earliest over all rows; -1 stays when no row parses or is ever due.
    qint64 next = -1;
    for (int row = 0; row < alarms.count(); ++row) {
        const DueMoment d =
            firstDueAfter(parseAlarm(alarms.timeAt(row), alarms.freqAt(row)), afterSecs);
        if (d.at != -1 && (next == -1 || d.at < next)) {
            next = d.at;
        }
    }
    return next;
}
