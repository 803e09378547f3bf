/*
 * Drives the clock's main window through its window commands and checks what each one shows,
 * hides, moves or restores. Every test calls open(), which writes the given settings text into a
 * temporary directory and builds and shows a TestClockWindow. That window runs on a fake clock,
 * fake players, a scripted random source and a fake tray. The tests then press buttons, move the
 * window or switch the fake tray on and off. Afterwards they compare window visibility, minimised
 * state and geometry.
 */
#include "about/abouttext.h"
#include "app/clockdlg.h"
#include "support/coreaccess.h"
#include "support/fakeclock.h"
#include "support/fakeplayer.h"
#include "support/faketray.h"
#include "support/testwindows.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <ctime>

// The main window's window commands: the list windows, "Min" and the notification area,
// "?" and the context menu's About item.
class TestWindowCommands : public QObject {
    Q_OBJECT

private:
    // One directory serves every test function, because QtTest runs all slots on this one object,
    // so files written here stay for later tests.
    QTemporaryDir m_dir;
    // The fake time that the window reads. Tests that move it must set it back, since the member
    // outlives each test.
    FakeClock m_clock{1765440000000};
    FakePlayerFactory m_players;
    ScriptedRandom m_random{{0}};
    // Stays null until open() builds a window. The tests use it only after open().
    FakeTray* m_tray = nullptr;

    // Truncating the settings file means each window reads only the text given here, whatever an
    // earlier test wrote. The window gets the directory path and the shared fakes, and is shown
    // before it is returned, because the checks below test visibility.
    std::unique_ptr<TestClockWindow> open(const QByteArray& settings, bool trayAvailable = true) {
        QFile file(m_dir.filePath("orvik.con"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(settings);
        file.close();
        auto dlg = std::make_unique<TestClockWindow>(m_dir.path(), m_clock, m_players, m_random,
                                                     m_tray, trayAvailable);
        dlg->show();
        return dlg;
    }

    // Clicks at (5, 5), a point inside the button's top-left corner, so the release lands on the
    // button and counts as a click.
    static void click(QAbstractButton& button) {
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    }

private Q_SLOTS:
    void initTestCase() {
        // Fixes the zone before any test runs, so alarm times such as "8:01 AM" fall on the same
        // fake instant on any host.
        qputenv("TZ", "UTC");
        tzset();
    }

    void listWindowsFollowTheMainWindow() {
        auto dlg = open("");
        click(dlg->playListButton());
        QVERIFY(dlg->playListWindow().isVisible());
        QVERIFY(!dlg->alarmListWindow().isVisible());
        for (const QPoint& to : {QPoint(100, 50), QPoint(7, 300)}) {
            dlg->move(to);
            // The list windows keep the main window's x and sit 147 pixels below its y at a fixed
            // size. For example, a move to (100, 50) expects (100, 197, 369, 228).
            const QRect below(to.x(), to.y() + 145 + 2, 369, 228);
            QCOMPARE(dlg->playListWindow().geometry(), below);
            QCOMPARE(dlg->alarmListWindow().geometry(), below);  // hidden, moved all the same
        }
    }

    void listButtonsShowOneWindowAtATime() {
        auto dlg = open("");
        CPlayListDlg& playlist = dlg->playListWindow();
        CAlarmListDlg& alarms = dlg->alarmListWindow();
        struct Step {
            COrvButton& button;
            bool playlistShown;
            bool alarmsShown;
        };
        // Pressing the other list's button swaps the two windows. Pressing the button of the
        // window already shown hides it, so at most one list is visible after any step.
        const Step steps[] = {
            {dlg->playListButton(), true, false},  {dlg->alarmListButton(), false, true},
            {dlg->playListButton(), true, false},  {dlg->playListButton(), false, false},
            {dlg->alarmListButton(), false, true}, {dlg->alarmListButton(), false, false}};
        int i = 0;
        for (const Step& step : steps) {
            click(step.button);
            // The message is the step index, so a failure names the row of steps that broke.
            QVERIFY2(playlist.isVisible() == step.playlistShown, qPrintable(QString::number(i)));
            QVERIFY2(alarms.isVisible() == step.alarmsShown, qPrintable(QString::number(i)));
            ++i;
        }
    }

    void minHidesToTheTrayAndALeftClickRestores() {
        auto dlg = open("MINTT=1\r\n");
        click(dlg->playListButton());
        click(dlg->alarmListButton());  // the one shown when "Min" is pressed
        click(dlg->minButton());
        // With MINTT=1 and a tray, "Min" hides the main window instead of minimising it. Both list
        // windows hide with it and the tray icon appears.
        QVERIFY(!dlg->isVisible());
        QVERIFY(!dlg->isMinimized());
        QVERIFY(!dlg->playListWindow().isVisible());
        QVERIFY(!dlg->alarmListWindow().isVisible());
        QVERIFY(m_tray->isShown());

        // Restoring brings back only the list window that was open at "Min". It is placed below
        // the main window again, and the tray icon goes away.
        m_tray->leftClick();
        QVERIFY(dlg->isVisible());
        QVERIFY(!dlg->isMinimized());
        QVERIFY(dlg->alarmListWindow().isVisible());
        QVERIFY(!dlg->playListWindow().isVisible());
        QVERIFY(!m_tray->isShown());
        // QRect::bottomLeft() has y = top + height - 1, so adding 3 puts the list's top at the
        // main window's y + height + 2.
        QCOMPARE(dlg->alarmListWindow().geometry().topLeft(),
                 dlg->geometry().bottomLeft() + QPoint(0, 3));

        // Nothing was shown the second time: nothing comes back but the main window.
        click(dlg->alarmListButton());
        click(dlg->minButton());
        m_tray->leftClick();
        QVERIFY(dlg->isVisible());
        QVERIFY(!dlg->alarmListWindow().isVisible());
        QVERIFY(!dlg->playListWindow().isVisible());
    }

    // Both rows expect an ordinary minimise: the option is off in one, and in the other there is
    // no notification area to hide into.
    void minMinimisesWithoutTheTrayOption_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("trayAvailable");
        QTest::newRow("MINTT 0") << QByteArray("MINTT=0\r\n") << true;
        QTest::newRow("no notification area") << QByteArray("MINTT=1\r\n") << false;
    }

    void minMinimisesWithoutTheTrayOption() {
        QFETCH(QByteArray, settings);
        QFETCH(bool, trayAvailable);
        auto dlg = open(settings, trayAvailable);
        click(dlg->playListButton());
        click(dlg->minButton());
        // A window manager minimises the list window along with the main window.
        dlg->playListWindow().setWindowState(Qt::WindowMinimized);
        // The minimised main window takes the open list window out of sight with it, and no tray
        // icon is shown.
        QVERIFY(dlg->isMinimized());
        QVERIFY(!m_tray->isShown());
        QVERIFY(!dlg->playListWindow().isVisible());
        dlg->showNormal();
        QVERIFY(dlg->playListWindow().isVisible());
        // Mapped minimised, it would take the main window down with it again.
        QVERIFY(!dlg->playListWindow().isMinimized());
        QVERIFY(!dlg->alarmListWindow().isVisible());
    }

    // How the window went out of sight: "Min" with either MINTT, or a start with --hidden.
    void minimiseAs(TestClockWindow& dlg, const QString& how) {
        if (how == "hidden") {
            dlg.hide();
            dlg.shell().startHidden();
        } else {
            click(dlg.minButton());
        }
    }

    // Each row minimises with no notification area. Only a minimise the window fell back to,
    // through MINTT=1 or --hidden, is undone by a ringing alarm. The user's own minimise under
    // MINTT=0 is left alone.
    void anAlarmBringsBackAWindowMinimisedForWantOfATray_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("broughtBack");
        QTest::newRow("MINTT 1") << QByteArray("MINTT=1\r\n") << "min" << true;
        QTest::newRow("--hidden") << QByteArray("MINTT=0\r\n") << "hidden" << true;
        QTest::newRow("MINTT 0: the user's own") << QByteArray("MINTT=0\r\n") << "min" << false;
    }

    void anAlarmBringsBackAWindowMinimisedForWantOfATray() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, how);
        QFETCH(bool, broughtBack);
        QFile alarms(m_dir.filePath("orvik.al"));
        alarms.open(QIODevice::WriteOnly | QIODevice::Truncate);
        alarms.write("TIME=8:01 AM;FREQ=Once\r\n");
        alarms.close();
        // The clock starts 30 s after its usual value. The tick below, 60 s after that value, must
        // reach the alarm time, since the test then expects ringing.
        m_clock.set(1765440000000 + 30000);
        auto dlg = open(settings, false);
        // The playlist is opened only in "min" rows, which is why the check below expects it shown
        // only when a "min" window is brought back.
        if (how == "min") {
            click(dlg->playListButton());
        }
        minimiseAs(*dlg, how);
        QVERIFY(dlg->isMinimized());
        CoreAccess::tickTo(dlg->core(), m_clock, 1765440000000 + 60000);
        QVERIFY(dlg->core().ticker().isRinging());
        QCOMPARE(dlg->isMinimized(), !broughtBack);
        QCOMPARE(dlg->playListWindow().isVisible(), broughtBack && how == "min");
        dlg->core().stopAlarm();
        // Stops the ringing and puts the shared fake clock back for the tests that follow.
        m_clock.set(1765440000000);
    }

    void aTrayThatComesLateTakesTheWindowAndOneThatGoesGivesItBack() {
        auto dlg = open("MINTT=1\r\n", false);
        click(dlg->playListButton());
        click(dlg->minButton());
        QVERIFY(dlg->isMinimized());
        QVERIFY(!m_tray->isShown());

        // A tray that appears while the window sits minimised for want of one takes the window:
        // the window hides, its list window hides too, and the icon appears.
        m_tray->setAvailable(true);
        QVERIFY(m_tray->isShown());
        QVERIFY(!dlg->isVisible());
        QVERIFY(!dlg->playListWindow().isVisible());
        m_tray->leftClick();
        QVERIFY(dlg->isVisible());
        QVERIFY(!dlg->isMinimized());
        QVERIFY(dlg->playListWindow().isVisible());

        // In the tray when the panel ends: everything comes back.
        click(dlg->minButton());
        QVERIFY(!dlg->isVisible());
        // Losing the tray while the window is hidden in it shows the main window and its list
        // window again, not minimised.
        m_tray->setAvailable(false);
        QVERIFY(!m_tray->isShown());
        QVERIFY(dlg->isVisible());
        QVERIFY(!dlg->isMinimized());
        QVERIFY(dlg->playListWindow().isVisible());

        // A window the user minimised, or brought back, is left where it is.
        dlg->setWindowState(Qt::WindowMinimized);  // as with MINTT 0, or from a task bar
        // Because the user minimised this window, a tray that comes back does not take it.
        m_tray->setAvailable(true);
        QVERIFY(dlg->isMinimized());
        QVERIFY(!m_tray->isShown());
    }

    void helpShowsTheAboutTextFromItsStart() {
        auto dlg = open("");
        CAboutExDlg& about = dlg->aboutWindow();
        QVERIFY(!about.isVisible());
        // The expected text is the about lines joined with single newlines.
        const QString text = aboutLines().join(QLatin1Char('\n'));
        // The second round checks that closing after scrolling to the end does not carry the
        // cursor or scroll position into the next opening.
        for (int round = 0; round < 2; ++round) {
            click(dlg->helpButton());
            QVERIFY(about.isVisible());
            QCOMPARE(about.textBox().toPlainText(), text);
            QCOMPARE(about.textBox().textCursor().position(), 0);
            QCOMPARE(about.textBox().verticalScrollBar()->value(), 0);
            // Read to the end and closed: the next "?" starts at the top again.
            about.textBox().moveCursor(QTextCursor::End);
            about.textBox().verticalScrollBar()->setValue(
                about.textBox().verticalScrollBar()->maximum());
            about.hide();
        }
    }

    void contextMenuHoldsAboutAndClose() {
        auto dlg = open("");
        QStringList items;
        // Queued before the event is sent, so it runs while the menu is open and sendEvent below
        // has not yet returned.
        QTimer::singleShot(0, [&items] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction* about = nullptr;
            for (QAction* action : menu->actions()) {
                // Separators have empty text, so they appear as "" in the list compared below.
                items << action->text();
                if (action->text() == QLatin1String("&About Tivora v2...")) {
                    about = action;
                }
            }
            if (!about) {
                menu->close();  // the check below fails; the menu must not hang the test
                return;
            }
            // Makes About the current item and presses Return, which triggers it and closes the
            // menu.
            menu->setActiveAction(about);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        const QPoint at(60, 60);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, dlg->mapToGlobal(at));
        QApplication::sendEvent(dlg.get(), &event);
        QCOMPARE(items, QStringList({"&About Tivora v2...", "", "Start at Login",
                                     "Unmute for Alarms", "", "&Close"}));
        QVERIFY(dlg->aboutWindow().isVisible());
        QVERIFY(dlg->isVisible());  // About does not end the program; Close would
    }
};

QTEST_MAIN(TestWindowCommands)
#include "tst_windowcommands.moc"
