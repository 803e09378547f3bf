/*
 * Tests nextAlarmDue, which gives the UTC second of the first minute after a moment at which an
 * alarm's texts match local time, and firstDueRow, which gives the alarm row due in a given
 * minute. A table covers New York's skipped and repeated hours, weekdays, dates and texts the
 * clock never prints. MinuteByMinute restates the per-minute matching rules. It is stepped minute
 * by minute over four days around clock changes in several zones, and must agree with firstDueRow
 * at every minute. The minutes it finds due then check nextAlarmDue's answers.
 */
#include "alarms/alarmschedule.h"
#include "alarms/alarmlistmodel.h"
#include "app/timetexts.h"
#include "support/localzone.h"
#include "support/utc.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSet>
#include <QTimeZone>

namespace {

// Rows are added in list order and in memory only.
void fill(AlarmListModel& alarms, const QStringList& entries) {
    for (const QString& entry : entries) {
        alarms.AddAlarmEntry(entry);
    }
}

struct NextCase {
    const char* entry;
    // Both times are UTC seconds since the epoch.
    qint64 after;
    qint64 expected;  // -1: never
};

// Lets gtest print a failing case as its entry and start time.
void PrintTo(const NextCase& c, std::ostream* os) {
    *os << c.entry << " after " << c.after;
}

class NextAlarmDue : public testing::TestWithParam<NextCase> {};

// New York: 8 March 2026 goes from 2:00 EST (07:00 UTC) to 3:00 EDT; 1 November 2026
// goes from 2:00 EDT (06:00 UTC) back to 1:00 EST. 11 December 2026 is a Friday.
TEST_P(NextAlarmDue, FindsTheFirstMinuteTheTextsMatchInLocalTime) {
    const LocalZone zone("America/New_York");
    AlarmListModel alarms;
    alarms.AddAlarmEntry(QString::fromUtf8(GetParam().entry));
    // For "2:30 AM Every Day" after 05:00 UTC on 8 March, 2:30 never comes, so the result is 07:00
    // UTC (3:00 EDT). Starting from 07:00 instead, the next match is 9 March at 2:30 EDT, 06:30
    // UTC.
    EXPECT_EQ(nextAlarmDue(alarms, GetParam().after), GetParam().expected)
        << GetParam().entry << " after " << GetParam().after;
}

// In the fall case, 1:30 EDT is 05:30 UTC. The second 1:30, in EST, is skipped, so the next match
// is 06:30 UTC on 2 November. "12:00 AM" after noon UTC on 11 December means midnight EST, 05:00
// UTC the next day.
INSTANTIATE_TEST_SUITE_P(
    Table, NextAlarmDue,
    testing::Values(
        // The skipped hour: due at the first minute after it, that day only.
        NextCase{"2:30 AM;FREQ=Every Day", utcSecs(2026, 3, 8, 5, 0), utcSecs(2026, 3, 8, 7, 0)},
        NextCase{"2:30 AM;FREQ=Every Day", utcSecs(2026, 3, 8, 7, 0), utcSecs(2026, 3, 9, 6, 30)},
        NextCase{"2:30 AM;FREQ=Every Sunday", utcSecs(2026, 3, 7, 5, 0), utcSecs(2026, 3, 8, 7, 0)},
        NextCase{"2:00 AM;FREQ=On 3/08/2026", utcSecs(2026, 1, 1, 0, 0), utcSecs(2026, 3, 8, 7, 0)},
        NextCase{"3:00 AM;FREQ=Every Day", utcSecs(2026, 3, 8, 5, 0), utcSecs(2026, 3, 8, 7, 0)},
        NextCase{"1:59 AM;FREQ=Every Day", utcSecs(2026, 3, 8, 5, 0), utcSecs(2026, 3, 8, 6, 59)},
        // The repeated hour: due at its first coming only.
        NextCase{"1:30 AM;FREQ=Every Day", utcSecs(2026, 11, 1, 4, 0), utcSecs(2026, 11, 1, 5, 30)},
        NextCase{"1:30 AM;FREQ=Every Day", utcSecs(2026, 11, 1, 5, 30),
                 utcSecs(2026, 11, 2, 6, 30)},
        NextCase{"2:00 AM;FREQ=Every Day", utcSecs(2026, 11, 1, 5, 30), utcSecs(2026, 11, 1, 7, 0)},
        // Weekdays, strictly after, and the time compared without case.
        NextCase{"7:00 AM;FREQ=Every Monday", utcSecs(2026, 12, 11, 12, 0),
                 utcSecs(2026, 12, 14, 12, 0)},
        NextCase{"7:00 AM;FREQ=Every Friday", utcSecs(2026, 12, 11, 12, 0),
                 utcSecs(2026, 12, 18, 12, 0)},
        NextCase{"7:00 AM;FREQ=Every Friday", utcSecs(2026, 12, 11, 11, 59, 59),
                 utcSecs(2026, 12, 11, 12, 0)},
        NextCase{"7:00 am;FREQ=Once", utcSecs(2026, 12, 11, 12, 0, 1),
                 utcSecs(2026, 12, 12, 12, 0)},
        NextCase{"12:00 AM;FREQ=Every Day", utcSecs(2026, 12, 11, 12, 0),
                 utcSecs(2026, 12, 12, 5, 0)},
        NextCase{"12:30 PM;FREQ=Every Day", utcSecs(2026, 12, 11, 12, 0),
                 utcSecs(2026, 12, 11, 17, 30)},
        // Dates: any distance ahead, in that date's offset; a past one never.
        NextCase{"7:00 AM;FREQ=On 6/01/2027", utcSecs(2026, 12, 11, 12, 0),
                 utcSecs(2027, 6, 1, 11, 0)},
        NextCase{"7:00 AM;FREQ=On 12/10/2026", utcSecs(2026, 12, 11, 12, 0), -1},
        // Texts the clock never prints.
        NextCase{"7:00 AM;FREQ=On 12/1/2026", utcSecs(2026, 11, 1, 0, 0), -1},
        NextCase{"7:00 AM;FREQ=every day", 0, -1}, NextCase{"07:00 AM;FREQ=Once", 0, -1},
        NextCase{"7:00;FREQ=Once", 0, -1}, NextCase{"13:00 PM;FREQ=Once", 0, -1},
        NextCase{"7:60 AM;FREQ=Once", 0, -1}, NextCase{"7:00 AM;FREQ=Every Funday", 0, -1},
        NextCase{"7:00 AM;FREQ=On 2/30/2027", 0, -1}));

TEST(NextAlarmDueList, TakesTheEarliestAndNoneWithoutAlarms) {
    const LocalZone zone("UTC");
    // An empty list gives -1.
    EXPECT_EQ(nextAlarmDue(AlarmListModel(), 0), -1);
    AlarmListModel alarms;
    // The "bad" row never matches. At 07:00 the 6:00 date alarm has passed and 8:15 beats 9:00; at
    // 05:00 the 6:00 date alarm is first.
    fill(alarms,
         {"9:00 AM;FREQ=Every Day", "bad", "8:15 AM;FREQ=Once", "6:00 AM;FREQ=On 12/11/2026"});
    EXPECT_EQ(nextAlarmDue(alarms, utcSecs(2026, 12, 11, 7, 0)), utcSecs(2026, 12, 11, 8, 15));
    EXPECT_EQ(nextAlarmDue(alarms, utcSecs(2026, 12, 11, 5, 0)), utcSecs(2026, 12, 11, 6, 0));
}

// The rules read the way the minute check reads them, a minute at a time: the texts of each
// minute, except a local date and time already seen, and after a gap the skipped ones too.
class MinuteByMinute {
public:
    // Only a reference to the list is kept, so the list must outlive this object.
    explicit MinuteByMinute(const AlarmListModel& alarms) : m_alarms(alarms) {}

    // Call it with increasing moments. It returns the lowest row due in any local minute newly
    // reached, or -1.
    int firstDueRow(qint64 minute) {
        const qint64 wall = wallOf(minute);
        // A zero last wall means no call yet. After a forward jump every skipped minute is
        // scanned, so at 07:00 UTC on 8 March in New York the wall is 3:00 after 1:59, and 2:00
        // through 3:00 are all checked. After a fall back, scanning starts at the repeated wall
        // minute itself.
        const qint64 from = m_lastWall == 0 || wall <= m_lastWall ? wall : m_lastWall + 60;
        m_lastWall = std::max(m_lastWall, wall);
        int first = -1;
        for (qint64 w = from; w <= wall; w += 60) {
            const QDateTime t = QDateTime::fromSecsSinceEpoch(w, QTimeZone::utc());
            // Qt numbers Sunday 7; taking it modulo 7 makes Sunday 0 and leaves Monday to Saturday
            // as 1 to 6.
            LocalTime lt{t.date().year(),         t.date().month(),  t.date().day(),
                         t.time().hour(),         t.time().minute(), 0,
                         t.date().dayOfWeek() % 7};
            const QString key = dateText(lt) + timeText(lt);
            // The date and time texts together name a local minute, so the repeated hour's
            // minutes, already seen, match nothing.
            if (m_seen.contains(key)) {
                continue;
            }
            m_seen.insert(key);
            // The bound on row stops the search at the first match, so when several minutes are
            // scanned the lowest matching row wins.
            for (int row = 0; row < m_alarms.count() && (first == -1 || row < first); ++row) {
                const QString freq = m_alarms.freqAt(row);
                // Time is compared without case; the frequency must equal "Once", "Every Day", the
                // date's text or the weekday's text exactly.
                if (m_alarms.timeAt(row).compare(timeText(lt), Qt::CaseInsensitive) == 0 &&
                    (freq == "Once" || freq == "Every Day" || freq == dateText(lt) ||
                     freq == dayText(lt))) {
                    first = row;
                }
            }
        }
        return first;
    }

private:
    // Reading the local fields as a UTC date-time gives a count that rises 60 per local minute and
    // jumps or falls with the offset.
    static qint64 wallOf(qint64 secs) {
        const LocalTime t = localTimeAt(secs);
        return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second),
                         QTimeZone::utc())
            .toSecsSinceEpoch();
    }

    const AlarmListModel& m_alarms;
    QSet<QString> m_seen;
    qint64 m_lastWall = 0;
};

struct ZoneWindow {
    const char* zone;
    // The window start is a UTC second; dateEntry is an on-date alarm on the change day.
    qint64 from;  // four days of minutes from here
    const char* dateEntry;
};

void PrintTo(const ZoneWindow& w, std::ostream* os) {
    *os << w.zone << " from " << w.from;
}

class ScheduleAgreesWithMinuteCheck : public testing::TestWithParam<ZoneWindow> {};

TEST_P(ScheduleAgreesWithMinuteCheck, AcrossTheClockChange) {
    const LocalZone zone(GetParam().zone);
    AlarmListModel alarms;
    fill(alarms, {"12:30 AM;FREQ=Every Day", "1:30 am;FREQ=Every Day", "2:30 AM;FREQ=Every Sunday",
                  "2:59 AM;FREQ=Once", "3:00 AM;FREQ=Every Day", "2:00 AM;FREQ=Every Day",
                  "11:59 PM;FREQ=Every Saturday", "7:45 PM;FREQ=Every Friday",
                  QString::fromUtf8(GetParam().dateEntry)});
    MinuteByMinute reference(alarms);
    QList<qint64> dueMinutes;
    const qint64 end = GetParam().from + 4 * 86400;
    for (qint64 m = GetParam().from; m < end; m += 60) {
        const int row = reference.firstDueRow(m);
        // firstDueRow is asked 17 seconds into each minute and must give the reference's row.
        ASSERT_EQ(firstDueRow(alarms, m + 17), row) << "at " << m;
        if (row != -1) {
            dueMinutes << m;
        }
    }
    // More than ten due minutes ensure the comparisons below are not vacuous.
    ASSERT_GT(dueMinutes.size(), 10);
    for (int i = 1; i < dueMinutes.size(); ++i) {
        // From the previous due minute, one second before the next, and an hour before the next
        // when that is not earlier than the previous, nextAlarmDue must give the next due minute.
        for (qint64 after : {dueMinutes[i - 1], dueMinutes[i] - 1, dueMinutes[i] - 3600}) {
            if (after >= dueMinutes[i - 1]) {
                EXPECT_EQ(nextAlarmDue(alarms, after), dueMinutes[i]) << "after " << after;
            }
        }
    }
}

// UTC has no clock change, so it checks the same rules on plain days.
INSTANTIATE_TEST_SUITE_P(
    Zones, ScheduleAgreesWithMinuteCheck,
    testing::Values(
        ZoneWindow{"America/New_York", utcSecs(2026, 3, 6, 5, 0), "2:15 AM;FREQ=On 3/08/2026"},
        ZoneWindow{"America/New_York", utcSecs(2026, 10, 30, 4, 0), "1:15 AM;FREQ=On 11/01/2026"},
        // A half-hour change, and a change at midnight.
        ZoneWindow{"Australia/Lord_Howe", utcSecs(2026, 10, 1, 13, 30),
                   "2:15 AM;FREQ=On 10/04/2026"},
        ZoneWindow{"America/Santiago", utcSecs(2026, 9, 4, 4, 0), "12:30 AM;FREQ=On 9/06/2026"},
        ZoneWindow{"America/Santiago", utcSecs(2026, 4, 3, 3, 0), "11:30 PM;FREQ=On 4/04/2026"},
        ZoneWindow{"UTC", utcSecs(2026, 12, 10, 0, 0), "7:45 PM;FREQ=On 12/11/2026"}));

}  // namespace
