/*
 * Checks the time and date texts made from a LocalTime, whose fields run from year to second and
 * end with a weekday where 0 is Sunday and 5 is Friday. Also checks TickTimer's delay, which aims
 * at 1 ms after the next second boundary: from 1000 ms it waits until 1001, and from 1001 it waits
 * until 2001.
 */
#include "app/timetexts.h"
#include "app/ticktimer.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeTexts, FormsAsTheClockAndAlarmsUseThem) {
    const LocalTime morning{2005, 8, 5, 7, 5, 9, 5};
    EXPECT_EQ(timeText(morning), "7:05 AM");
    EXPECT_EQ(dateText(morning), "On 8/05/2005");
    EXPECT_EQ(dayText(morning), "Every Friday");
    EXPECT_EQ(faceTimeText(morning), "7:05");
    EXPECT_EQ(faceDateText(morning), "8/05/05");

    EXPECT_EQ(timeText(LocalTime{2026, 12, 9, 0, 0, 0, 3}), "12:00 AM");
    EXPECT_EQ(timeText(LocalTime{2026, 12, 9, 12, 30, 0, 3}), "12:30 PM");
    EXPECT_EQ(timeText(LocalTime{2026, 12, 9, 23, 59, 0, 3}), "11:59 PM");
    EXPECT_EQ(faceDateText(LocalTime{2006, 3, 1, 9, 7, 0, 3}), "3/01/06");
    EXPECT_EQ(dayText(LocalTime{2026, 12, 13, 9, 7, 0, 0}), "Every Sunday");
}

TEST(TickTimer, TicksJustAfterTheSecondTurns) {
    EXPECT_EQ(TickTimer::delayToNextTick(1000), 1);
    EXPECT_EQ(TickTimer::delayToNextTick(1001), 1000);
    EXPECT_EQ(TickTimer::delayToNextTick(1004), 997);
    EXPECT_EQ(TickTimer::delayToNextTick(1999), 2);
    EXPECT_EQ(TickTimer::delayToNextTick(1500), 501);
}

}  // namespace
