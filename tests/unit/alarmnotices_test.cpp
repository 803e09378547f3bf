/*
 * Tests how AlarmNotices turns ringing and missed alarms into notifications on a FakeNotifier. A
 * ringing alarm gets a critical notice with stop and snooze actions, closed when ringing ends or
 * the object is destroyed; a body says when no sound output could be opened; a newer notice
 * replaces an older one; a missed alarm gets a plain notice. The fixture counts calls of the stop
 * and snooze callbacks handed to the constructor.
 */
#include "app/alarmnotices.h"
#include "support/fakenotifier.h"

#include <gtest/gtest.h>

namespace {

class AlarmNoticesTest : public ::testing::Test {
protected:
    FakeNotifier m_notifier;
    int m_stops = 0;
    int m_snoozes = 0;
    // Declared after the notifier and counters, so they exist when it is built and outlive it when
    // the fixture is destroyed.
    AlarmNotices m_notices{m_notifier, [this] { ++m_stops; }, [this] { ++m_snoozes; }};
};

TEST_F(AlarmNoticesTest, ARingingAlarmIsACriticalNoticeWithStopAndSnooze) {
    m_notices.ringingStarted(0, QStringLiteral("7:30 AM"), QStringLiteral("Every Day"));
    ASSERT_EQ(m_notifier.shown().size(), 1);
    const FakeNotifier::Notice& notice = m_notifier.shown()[0];
    EXPECT_EQ(notice.summary, QStringLiteral("Alarm 7:30 AM"));
    // Actions alternate key and label, key first.
    EXPECT_EQ(notice.actions, QStringList({"stop", "Stop Alarm", "snooze", "Snooze"}));
    EXPECT_TRUE(notice.critical);
    EXPECT_TRUE(m_notifier.isOpen(notice.handle));
    m_notices.ringingEnded();
    EXPECT_FALSE(m_notifier.isOpen(notice.handle));
}

// The ringing finds out that no output can be opened as it starts, before its notice is up.
TEST_F(AlarmNoticesTest, TheNoticeSaysWhenNoOutputCanBeOpenedAndWhenOneIsHeardAgain) {
    const QString missing = QStringLiteral("The alarm rings, but no sound output could be opened.");
    m_notices.outputMissing(true);
    m_notices.ringingStarted(0, QStringLiteral("7:30 AM"), QStringLiteral("Once"));
    // An output heard again while ringing posts a fresh notice without the body, replacing the
    // first.
    m_notices.outputMissing(false);
    m_notices.ringingEnded();
    m_notices.ringingStarted(0, QStringLiteral("8:00 AM"), QStringLiteral("Once"));
    QStringList bodies;
    for (const FakeNotifier::Notice& notice : m_notifier.shown()) {
        EXPECT_TRUE(notice.summary.startsWith(QLatin1String("Alarm ")));
        bodies << notice.body;
    }
    // Three notices: the first with the message, the reposted one and the 8:00 one without.
    EXPECT_EQ(bodies, QStringList({missing, QString(), QString()}));
    EXPECT_TRUE(m_notifier.isOpen(m_notifier.shown().last().handle));
    // The first notice was closed when the fresh one replaced it.
    EXPECT_FALSE(m_notifier.isOpen(m_notifier.shown().first().handle));
}

TEST_F(AlarmNoticesTest, EachActionDoesWhatItsButtonDoes) {
    m_notices.ringingStarted(0, QStringLiteral("7:30 AM"), QStringLiteral("Once"));
    const quint32 first = m_notifier.shown()[0].handle;
    m_notifier.invoke(first, QStringLiteral("snooze"));
    // Snooze calls the snooze callback alone and leaves stop untouched.
    EXPECT_EQ(std::make_pair(m_stops, m_snoozes), std::make_pair(0, 1));
    m_notices.ringingEnded();

    m_notices.ringingStarted(1, QStringLiteral("7:35 AM"), QStringLiteral("Once"));
    const quint32 second = m_notifier.shown()[1].handle;
    // The old notice, still on screen somewhere, no longer acts; nor does an unknown key.
    m_notifier.invoke(first, QStringLiteral("stop"));
    m_notifier.invoke(second, QStringLiteral("default"));
    EXPECT_EQ(std::make_pair(m_stops, m_snoozes), std::make_pair(0, 1));
    // Only a known key on the current notice reaches the stop callback.
    m_notifier.invoke(second, QStringLiteral("stop"));
    EXPECT_EQ(std::make_pair(m_stops, m_snoozes), std::make_pair(1, 1));
}

TEST_F(AlarmNoticesTest, ANewRingingReplacesTheNoticeOfTheLast) {
    m_notices.ringingStarted(0, QStringLiteral("7:30 AM"), QStringLiteral("Once"));
    // The same index with another time still posts a second notice and closes the first.
    m_notices.ringingStarted(0, QStringLiteral("7:31 AM"), QStringLiteral("Once"));
    ASSERT_EQ(m_notifier.shown().size(), 2);
    EXPECT_FALSE(m_notifier.isOpen(m_notifier.shown()[0].handle));
    EXPECT_TRUE(m_notifier.isOpen(m_notifier.shown()[1].handle));
    m_notices.ringingEnded();
    m_notices.ringingEnded();  // once is enough; twice does no harm
    EXPECT_FALSE(m_notifier.isOpen(m_notifier.shown()[1].handle));
}

TEST(AlarmNotices, EndingTheProgramWhileItRingsTakesTheNoticeDown) {
    FakeNotifier notifier;
    {
        AlarmNotices notices(
            notifier, [] {}, [] {});
        notices.ringingStarted(0, QStringLiteral("7:30 AM"), QStringLiteral("Once"));
        ASSERT_TRUE(notifier.isOpen(notifier.shown()[0].handle));
    }
    // Destroying AlarmNotices while it rings closes the open notice.
    EXPECT_FALSE(notifier.isOpen(notifier.shown()[0].handle));
}

TEST_F(AlarmNoticesTest, AMissedAlarmIsAPlainNoticeWithoutActions) {
    m_notices.alarmMissed(QStringLiteral("7:30 AM"));
    ASSERT_EQ(m_notifier.shown().size(), 1);
    EXPECT_EQ(m_notifier.shown()[0].summary, QStringLiteral("Missed alarm: 7:30 AM"));
    EXPECT_TRUE(m_notifier.shown()[0].actions.isEmpty());
    EXPECT_FALSE(m_notifier.shown()[0].critical);
    // Invoking stop on a notice that offered no actions calls nothing.
    m_notifier.invoke(m_notifier.shown()[0].handle, QStringLiteral("stop"));
    EXPECT_EQ(m_stops, 0);
}

}  // namespace
