/*
 * Checks the clock window's notification-area menu through a fake tray that lists its items as
 * strings: "(off)" marks an item that cannot be chosen, "[x]" and "[ ]" a tick, and an empty
 * string a separator. Each test opens a fresh window over a temporary data folder with a fake
 * clock fixed at 8:00 AM UTC, sets the state it needs (an alarm due, an autostart entry, a switch)
 * and then reads the menu or chooses an item.
 */
#include "app/clockdlg.h"
#include "support/coreaccess.h"
#include "support/fakeclock.h"
#include "support/fakeplayer.h"
#include "support/faketray.h"
#include "support/filecontent.h"
#include "support/testwindows.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

// The notification-area icon's menu: what it holds, when its items are enabled and ticked,
// and what each does.
class TestTrayMenu : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_config;
    FakeClock m_clock{1765440000000};  // 2025-12-11 8:00:00 AM UTC
    FakePlayerFactory m_players;
    ScriptedRandom m_random{{0}};
    FakeTray* m_tray = nullptr;

    // Rewrites orvik.con on every call, so each test starts from the same settings; m_tray is
    // handed to the window here and only used by the tests after this call.
    std::unique_ptr<CClockDlg> open() {
        QFile file(m_dir.filePath("orvik.con"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("MINTT=1\r\n");
        file.close();
        auto dlg =
            std::make_unique<TestClockWindow>(m_dir.path(), m_clock, m_players, m_random, m_tray);
        dlg->show();
        return dlg;
    }

    // Lies under the temporary XDG_CONFIG_HOME set in initTestCase, so the test never touches the
    // user's own autostart folder.
    QString entry() const { return m_config.filePath("autostart/org.tivora_clock.Tivora.desktop"); }

private Q_SLOTS:
    void initTestCase() {
        // With the zone at UTC, "8:01 AM" in the alarm file falls exactly 60000 ms after the fake
        // clock's start.
        qputenv("TZ", "UTC");
        tzset();
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }

    void idleMenuHoldsItsItemsWithTheAlarmItemsOff() {
        auto dlg = open();
        QCOMPARE(m_tray->menu(),
                 QStringList({"Show", "Stop Alarm (off)", "Snooze (off)", "", "[ ] Start at Login",
                              "[x] Unmute for Alarms", "", "Quit"}));
        QVERIFY(!m_tray->choose("Stop Alarm"));
    }

    void showBringsTheWindowsBackAndQuitEndsTheRun() {
        auto dlg = open();
        dlg->onPlayList();
        // Minimising hides both windows behind the tray icon; Show must bring back the play list
        // too and take the icon away.
        dlg->onMin();
        QVERIFY(!dlg->isVisible());
        QVERIFY(m_tray->isShown());
        QVERIFY(m_tray->choose("Show"));
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->playListWindow().isVisible());
        QVERIFY(!m_tray->isShown());

        // Quit is chosen from the minimised state and must finish the dialog exactly once.
        dlg->onMin();
        QSignalSpy finished(dlg.get(), &QDialog::finished);
        QVERIFY(m_tray->choose("Quit"));
        QCOMPARE(finished.count(), 1);
    }

    void startAtLoginFollowsTheEntryOnDisk() {
        auto dlg = open();
        QVERIFY(m_tray->choose("Start at Login"));
        QVERIFY(QFile::exists(entry()));
        QVERIFY(m_tray->menu().contains("[x] Start at Login"));
        // The tick follows the file, not a remembered flag: the menu checks the disk each time it
        // is asked.
        QFile::remove(entry());  // removed from outside
        QVERIFY(m_tray->menu().contains("[ ] Start at Login"));
        QVERIFY(m_tray->choose("Start at Login"));
        QVERIFY(QFile::exists(entry()));
        QVERIFY(m_tray->choose("Start at Login"));
        QVERIFY(!QFile::exists(entry()));
    }

    void alarmItemsActWhileAnAlarmRings_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("alarmsAfter");  // Snooze adds one five minutes ahead
        QTest::newRow("stop") << "Stop Alarm" << 0;
        QTest::newRow("snooze") << "Snooze" << 1;
    }

    void alarmItemsActWhileAnAlarmRings() {
        QFETCH(QString, item);
        QFETCH(int, alarmsAfter);
        QFile file(m_dir.filePath("orvik.al"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("TIME=8:01 AM;FREQ=Once\r\n");
        file.close();
        // Half a minute before the alarm, so it is not yet ringing when the window opens.
        m_clock.set(1765440000000 + 30000);
        auto dlg = open();
        CoreAccess::tickTo(dlg->core(), m_clock, 1765440000000 + 60000);
        QVERIFY(dlg->core().ticker().isRinging());
        QVERIFY(m_tray->menu().contains("Stop Alarm"));
        QVERIFY(m_tray->menu().contains("Snooze"));

        QVERIFY(m_tray->choose(item));
        // One more tick a second later, after the choice, before the ringing state and the alarms
        // are read.
        m_clock.advance(1000);
        CoreAccess::ticker(dlg->core()).tick();
        QVERIFY(!dlg->core().ticker().isRinging());
        QCOMPARE(dlg->core().alarms().count(), alarmsAfter);
        QVERIFY(m_tray->menu().contains("Stop Alarm (off)"));
    }

    // One switch, the core's, whichever menu turns it: the tray's item saves it, and a change
    // made elsewhere (the window's menu) has the tray's menu asked again.
    void unmuteForAlarmsIsOneSwitchSavedWhicheverMenuTurnsIt() {
        auto dlg = open();
        QVERIFY(m_tray->choose("Unmute for Alarms"));
        QVERIFY(!dlg->core().unmuteForAlarms());
        // The switch is saved to tivora.con, apart from the orvik.con that open() writes.
        QCOMPARE(readAll(m_dir.filePath("tivora.con")), QByteArray("UNMUTEFORALARMS=0\r\n"));
        // Counted before the change made outside the tray, to show that the change alone has the
        // menu asked again.
        const int refreshes = m_tray->menuRefreshes();
        dlg->core().setUnmuteForAlarms(true);
        QVERIFY(m_tray->menuRefreshes() > refreshes);
        QVERIFY(m_tray->menu().contains("[x] Unmute for Alarms"));
        QCOMPARE(readAll(m_dir.filePath("tivora.con")), QByteArray("UNMUTEFORALARMS=1\r\n"));
    }
};

QTEST_MAIN(TestTrayMenu)
#include "tst_traymenu.moc"
