// What a screen reader hears and what a keyboard user sees: names, whole rows, the clock's
// text, the focus at a ringing alarm, and the focus mark that only the keyboard brings.
#include "alarms/addalarmdlg.h"
#include "app/timetexts.h"
#include "controls/focuscues.h"
#include "options/optionsdlg.h"
#include "support/coreaccess.h"
#include "support/fakeclock.h"
#include "support/testwindows.h"

#include <QAccessible>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QString nameOf(QObject* object) {
    QAccessibleInterface* iface = accessible(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

QString descriptionOf(QObject* object) {
    QAccessibleInterface* iface = accessible(object);
    return iface ? iface->text(QAccessible::Description) : QStringLiteral("<none>");
}

// The names of a list's rows as a screen reader gets them.
QStringList rowNames(QAbstractItemView& list) {
    QStringList names;
    QAccessibleInterface* iface = accessible(&list);
    for (int i = 0; iface && i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (child && child->role() != QAccessible::ColumnHeader &&
            child->role() != QAccessible::RowHeader) {
            names << child->text(QAccessible::Name);
        }
    }
    return names;
}

// Tabs until `target` has the focus.
bool tabTo(QWidget& window, QWidget& target) {
    for (int i = 0; i < 20 && !target.hasFocus(); ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                        Qt::Key_Tab);
    }
    return target.hasFocus();
}

// The window itself active: a tool window counts as active while its owner is.
void activate(QWidget& window) {
    window.show();
    window.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &window);
}

}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakeClock m_clock{1765440000000};
    FakePlayerFactory m_players;
    ScriptedRandom m_random{{0}};
    FakeTray* m_tray = nullptr;

    std::unique_ptr<TestClockWindow> openMain() {
        auto dlg =
            std::make_unique<TestClockWindow>(m_dir.path(), m_clock, m_players, m_random, m_tray);
        activate(*dlg);
        // A mouse press puts away any focus mark an earlier test's keys brought.
        QTest::mouseClick(dlg.get(), Qt::LeftButton, {}, QPoint(40, 60));
        return dlg;
    }

private Q_SLOTS:
    void init() { QAccessible::setActive(true); }

    void everyButtonHasANameAndThePicturesSayWhatTheyDo() {
        auto dlg = openMain();
        QCOMPARE(nameOf(&dlg->closeButton()), QStringLiteral("Close"));
        QCOMPARE(nameOf(&dlg->minButton()), QStringLiteral("Minimize"));
        QCOMPARE(nameOf(&dlg->helpButton()), QStringLiteral("About"));
        QCOMPARE(descriptionOf(&dlg->closeButton()), QStringLiteral("Close Tivora"));
        QCOMPARE(nameOf(&dlg->snoozeButton()), QStringLiteral("Snooze"));
        QCOMPARE(descriptionOf(&dlg->snoozeButton()), QStringLiteral("Ring again in five minutes"));
        QCOMPARE(nameOf(&dlg->alarmListWindow().closeButton()), QStringLiteral("Close"));
        QCOMPARE(descriptionOf(&dlg->alarmListWindow().closeButton()),
                 QStringLiteral("Hide the alarm list"));
        QCOMPARE(descriptionOf(&dlg->playListWindow().closeButton()),
                 QStringLiteral("Hide the playlist"));
        QCOMPARE(nameOf(&dlg->alarmListWindow().addButton()), QStringLiteral("+ Add Alarm"));
    }

    // Each row reads whole: two alarms at one time differ by their frequency, and the track
    // that plays says so.
    void rowsReadWhole() {
        auto dlg = openMain();
        ClockCore& core = dlg->core();
        core.alarms().AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
        core.alarms().AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Once"));
        QCOMPARE(
            rowNames(dlg->alarmListWindow().list()),
            (QStringList{QStringLiteral("7:30 AM, Every Day"), QStringLiteral("7:30 AM, Once")}));
        core.playlist().AddPlaylistFile(QStringLiteral("/m/Wake Up.mp3"));
        core.playlist().AddPlaylistFile(QStringLiteral("/m/Morning.mp3"));
        CoreAccess::player(core).PlayTrack(1);
        QCOMPARE(rowNames(dlg->playListWindow().listBox()),
                 (QStringList{QStringLiteral("Wake Up"), QStringLiteral("Morning, Playing")}));
        CoreAccess::player(core).StopPlayback();
        QCOMPARE(rowNames(dlg->playListWindow().listBox()),
                 (QStringList{QStringLiteral("Wake Up"), QStringLiteral("Morning")}));
    }

    // The face's texts as one static text, as the face shows them, new at each minute.
    void theClockReadsAsShownAndFollowsTheMinute() {
        auto dlg = openMain();
        auto* face = dlg->findChild<QWidget*>(QStringLiteral("ClockFace"));
        QVERIFY(face);
        QCOMPARE(accessible(face)->role(), QAccessible::StaticText);
        const auto expected = [this] {
            const LocalTime now = localTimeAt(m_clock.nowMs() / 1000);
            return faceTimeText(now) + QLatin1Char(' ') + amPmText(now) + QStringLiteral(", ") +
                   faceDateText(now);
        };
        QCOMPARE(nameOf(face), expected());
        QVERIFY(nameOf(face).contains(
            QRegularExpression(QStringLiteral("^\\d{1,2}:\\d\\d [AP]M, \\d{1,2}/\\d\\d/\\d\\d$"))));
        const QString before = nameOf(face);
        m_clock.advance(60000);
        Q_EMIT dlg->core().ticked();
        QCOMPARE(nameOf(face), expected());
        QVERIFY(nameOf(face) != before);
        m_clock.advance(-60000);

        CPosTime& position = dlg->positionWindow();
        QCOMPARE(accessible(&position)->role(), QAccessible::StaticText);
        QCOMPARE(nameOf(&position), QStringLiteral("00:00"));
    }

    void fieldsAreNamedByTheirLabels() {
        QString time, date;
        AlarmFrequency frequency = AlarmFrequency::Once;
        CAddAlarmDlg add(nullptr, time, date, frequency);
        QCOMPARE(nameOf(&add.timePicker()), QStringLiteral("Alarm Time"));
        QCOMPARE(nameOf(&add.datePicker()), QStringLiteral("Pick Date"));
        // A combo box is named by its value on Linux; its label comes as its relation.
        const auto labels = accessible(&add.dayList())->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.constFirst().first->text(QAccessible::Name), QStringLiteral("Pick Day:"));

        COptionsDlg options(nullptr, m_dir.path());
        CWindowColorsDlg& colours = options.colorsPage();
        QCOMPARE(nameOf(&colours.transparencyEdit()), QStringLiteral("Window transparency"));
        QCOMPARE(nameOf(&colours.colourEdit(0)), QStringLiteral("Background Color red"));
        QCOMPARE(nameOf(&colours.colourEdit(11)), QStringLiteral("Clock Color blue"));
        QSet<QString> names;
        for (int i = 0; i < CWindowColorsDlg::kColourEdits; ++i) {
            names.insert(nameOf(&colours.colourEdit(i)));
        }
        QCOMPARE(names.size(), CWindowColorsDlg::kColourEdits);
    }

    // A ringing alarm takes the keyboard to "Stop Alarm", which tells what rings; no focus
    // mark appears, as no key was pressed.
    void aRingingAlarmPutsTheFocusOnStopAlarm() {
        auto dlg = openMain();
        const qint64 start = m_clock.nowMs();
        const qint64 now = start / 1000;
        const qint64 minute = now - localTimeAt(now).second + 60;
        const QString time = timeText(localTimeAt(minute));
        dlg->core().alarms().AddAlarmEntry(time + QStringLiteral(";FREQ=Every Day"));
        dlg->core().playlist().AddPlaylistFile(QStringLiteral("/m/a.mp3"));
        CoreAccess::tickTo(dlg->core(), m_clock, minute * 1000);
        QVERIFY(dlg->core().ticker().isRinging());
        QVERIFY(dlg->stopAlarmButton().hasFocus());
        QCOMPARE(descriptionOf(&dlg->stopAlarmButton()), QStringLiteral("Alarm ") + time);
        QVERIFY(!FocusCues::instance().shown());
        QTest::keyClick(&dlg->stopAlarmButton(), Qt::Key_Space);
        QVERIFY(!dlg->core().player().isPlaying());
        m_clock.advance(1000);
        CoreAccess::ticker(dlg->core()).tick();
        QVERIFY(!dlg->core().ticker().isRinging());
        QCOMPARE(descriptionOf(&dlg->stopAlarmButton()), QString());
        // The keyboard goes to "Options", in their place, not on to "x".
        QVERIFY(dlg->optionsButton().hasFocus());
        m_clock.set(start);
    }

    // The mark shows after Tab and goes with the next mouse press: a mouse user's window
    // stays as it was.
    void theFocusMarkComesWithTheKeyboardOnly() {
        auto dlg = openMain();
        COrvButton& button = dlg->alarmListButton();
        const QImage plain = button.grab().toImage();
        QVERIFY(tabTo(*dlg, button));
        const QImage marked = button.grab().toImage();
        QVERIFY(marked != plain);
        QTest::mouseClick(dlg.get(), Qt::LeftButton, {}, QPoint(40, 60));  // on the face
        QVERIFY(button.hasFocus());
        QCOMPARE(button.grab().toImage(), plain);
        QTest::keyClick(&button, Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(button.hasFocus());
        QCOMPARE(button.grab().toImage(), marked);

        CSysButton& close = dlg->closeButton();
        const QImage closePlain = close.grab().toImage();
        QVERIFY(tabTo(*dlg, close));
        QVERIFY(close.grab().toImage() != closePlain);
    }

    void theFocusRowIsMarkedAfterTheKeyboardOnly() {
        auto dlg = openMain();
        dlg->core().alarms().AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
        dlg->core().alarms().AddAlarmEntry(QStringLiteral("8:30 AM;FREQ=Once"));
        CAlarmListDlg& window = dlg->alarmListWindow();
        activate(window);
        CAImgList& list = window.list();
        QTRY_VERIFY(!list.visualRect(list.model()->index(1, 0)).isEmpty());
        const QRect row1 = list.visualRect(list.model()->index(1, 0));
        // The row's top line: plain fill unless marked.
        const auto topLine = [&] {
            const QImage image = list.viewport()->grab(row1).toImage();
            QSet<QRgb> colours;
            for (int x = 0; x < image.width(); ++x) {
                colours.insert(image.pixel(x, 0));
            }
            return colours;
        };
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row1.center());
        QVERIFY(list.hasFocus());
        QCOMPARE(list.currentIndex().row(), 1);
        QCOMPARE(topLine().size(), 1);
        QTest::keyClick(&list, Qt::Key_Up);
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.currentIndex().row(), 1);
        QVERIFY(topLine().size() > 1);
    }

    // Delete in the alarm list deletes the selected alarm, as "- Del Alarm" does.
    void deleteKeyDeletesTheSelectedAlarm() {
        auto dlg = openMain();
        dlg->core().alarms().setDataDir(m_dir.path());
        dlg->core().alarms().AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Every Day"));
        dlg->core().alarms().AddAlarmEntry(QStringLiteral("8:30 AM;FREQ=Once"));
        CAlarmListDlg& window = dlg->alarmListWindow();
        activate(window);
        CAImgList& list = window.list();
        list.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&list, Qt::Key_Down);
        QTest::keyClick(&list, Qt::Key_Up);
        QCOMPARE(list.selectionModel()->selectedRows().size(), 1);
        const QString kept = dlg->core().alarms().timeAt(1 - list.currentIndex().row());
        QTest::keyClick(&list, Qt::Key_Delete);
        QCOMPARE(dlg->core().alarms().count(), 1);
        QCOMPARE(dlg->core().alarms().timeAt(0), kept);
        QVERIFY(window.isVisible());
    }

    // After the Add Alarm dialog the keyboard is back in the alarm list, so the next Escape
    // hides the list and does not end the program.
    void theAddDialogHandsTheKeyboardBackToTheList() {
        auto dlg = openMain();
        dlg->core().alarms().setDataDir(m_dir.path());
        CAlarmListDlg& window = dlg->alarmListWindow();
        activate(window);
        QTimer::singleShot(0, [] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTest::keyClick(&window.addButton(), Qt::Key_Space);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&window));
        QSignalSpy finished(dlg.get(), &QDialog::finished);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                        Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(finished.count(), 0);
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
