/*
 * Widget tests for the add-alarm dialog, which is given references to a time string, a date string
 * and a frequency and writes to them only when accepted. open() resets m_results to sentinel
 * values and builds a new dialog bound to those fields, so each check can tell written fields from
 * untouched ones; cleanup() destroys the dialog after every slot. The slots check the laid-out
 * template, the fixed English text forms, the warning given on OK with no frequency, which picker
 * each frequency enables, what OK stores for each frequency, and that Cancel or Escape stores
 * nothing.
 */
#include "alarms/addalarmdlg.h"

#include <QGroupBox>
#include <QMessageBox>
#include <QtTest>

namespace {

// Sentinel for both strings; any write by the dialog replaces it with a time, date or day text.
const QString kUntouched = QStringLiteral("untouched");
// Not a frequency: what the dialog leaves when it writes none.
constexpr auto kNoFrequency = static_cast<AlarmFrequency>(-99);

// Defaults are the sentinels, so a fresh Results means nothing has been written yet.
struct Results {
    QString time = kUntouched;
    QString date = kUntouched;
    AlarmFrequency frequency = kNoFrequency;
};

}  // namespace

class TestAddAlarmDlg : public QObject {
    Q_OBJECT

private:
    // Must outlive the dialog, which holds references into these fields; as a member it stays
    // valid across open() and the whole slot.
    Results m_results;
    std::unique_ptr<CAddAlarmDlg> m_dlg;

    CAddAlarmDlg& open() {
        // Reset before the dialog is made, because the dialog is bound to these exact fields.
        m_results = Results();
        // Assigning destroys any earlier dialog, so open() may be called several times in one
        // slot, as the OK test does.
        m_dlg = std::make_unique<CAddAlarmDlg>(nullptr, m_results.time, m_results.date,
                                               m_results.frequency);
        m_dlg->show();
        return *m_dlg;
    }

    void choose(AlarmFrequency frequency) {
        // Clicks the real radio button, so the dialog's own reaction to the choice runs.
        QTest::mouseClick(&m_dlg->frequencyButton(frequency), Qt::LeftButton);
    }

private Q_SLOTS:
    void cleanup() { m_dlg.reset(); }

    void opensAsTheTemplateLaysItOut() {
        // German is the default only while the dialog is built and is put back to C at once, so
        // later tests see the C locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        CAddAlarmDlg& dlg = open();
        QLocale::setDefault(QLocale::c());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Add Alarm"));
        QCOMPARE(dlg.size(), QSize(327, 215));
        const char* const names[] = {"Once", "Every Day", "Specific Date", "Day Of The Week"};
        const QRect places[] = {
            {24, 63, 71, 16}, {24, 86, 74, 16}, {24, 111, 86, 16}, {24, 135, 110, 16}};
        // kAlarmFrequencies gives the order in which names and places are listed: Once, Every Day,
        // Specific Date, Day Of The Week.
        for (size_t i = 0; i < kAlarmFrequencies.size(); ++i) {
            QRadioButton& button = dlg.frequencyButton(kAlarmFrequencies[i]);
            QCOMPARE(button.text(), QLatin1String(names[i]));
            QCOMPARE(button.geometry(), places[i]);
            QVERIFY(!button.isChecked());
        }
        QCOMPARE(dlg.timePicker().geometry(), QRect(75, 11, 90, 23));
        QCOMPARE(dlg.datePicker().geometry(), QRect(218, 109, 90, 21));
        QCOMPARE(dlg.okButton().geometry(), QRect(161, 180, 75, 23));
        QCOMPARE(dlg.cancelButton().geometry(), QRect(242, 180, 75, 23));
        QCOMPARE(dlg.okButton().text(), QStringLiteral("OK"));
        QCOMPARE(dlg.cancelButton().text(), QStringLiteral("Cancel"));
        QVERIFY(dlg.okButton().isDefault());
        QCOMPARE(dlg.findChild<QGroupBox*>()->title(), QStringLiteral("Alarm Frequency"));
        QStringList labels;
        // Direct children only, so labels inside the group box are left out; sorted because child
        // order is not part of the template.
        for (const QLabel* label : dlg.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            labels << label->text();
        }
        labels.sort();
        QCOMPARE(labels, QStringList({"Alarm Time:", "Pick Date:", "Pick Day:"}));

        QStringList days;
        for (int i = 0; i < dlg.dayList().count(); ++i) {
            days << dlg.dayList().itemText(i);
        }
        QCOMPARE(days, QStringList({"Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                    "Saturday", "Sunday"}));
        QCOMPARE(dlg.dayList().currentText(), QStringLiteral("Monday"));
        QVERIFY(!dlg.datePicker().isEnabled());
        QVERIFY(!dlg.dayList().isEnabled());
        QVERIFY(dlg.datePicker().calendarPopup());
        const QDate today = QDate::currentDate();
        // Yesterday is also accepted in case the dialog was built just before midnight and today
        // was read just after.
        QVERIFY(dlg.datePicker().date() == today || dlg.datePicker().date() == today.addDays(-1));

        // The pickers speak English whatever the desktop's locale.
        dlg.timePicker().setTime(QTime(19, 30, 5));
        QCOMPARE(dlg.timePicker().text(), QStringLiteral("7:30:05 PM"));
    }

    void textFormsAreFixed() {
        // Hour 0 reads 12 AM and hour 12 reads 12 PM; the hour has no leading zero while minutes
        // and seconds do.
        QCOMPARE(CAddAlarmDlg::rawTimeText(QTime(0, 0, 0)), QStringLiteral("12:00:00 AM"));
        QCOMPARE(CAddAlarmDlg::rawTimeText(QTime(12, 0, 0)), QStringLiteral("12:00:00 PM"));
        QCOMPARE(CAddAlarmDlg::rawTimeText(QTime(7, 5, 9)), QStringLiteral("7:05:09 AM"));
        QCOMPARE(CAddAlarmDlg::rawTimeText(QTime(23, 59, 59)), QStringLiteral("11:59:59 PM"));
        // Month/day/year with the month unpadded and the day padded: 9 December gives 12/09, 15
        // January gives 1/15.
        QCOMPARE(CAddAlarmDlg::alarmDateText(QDate(2026, 12, 9)), QStringLiteral("12/09/2026"));
        QCOMPARE(CAddAlarmDlg::alarmDateText(QDate(2027, 1, 15)), QStringLiteral("1/15/2027"));
    }

    void okWithoutAFrequencyWarnsAndStaysOpen() {
        CAddAlarmDlg& dlg = open();
        bool answered = false;
        // The warning is modal, so it is answered from a zero-delay timer that runs inside the
        // message box's own event loop; the click below returns only after the box is dismissed.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("You must select an alarm frequency."));
            QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
            QCOMPARE(box->icon(), QMessageBox::Information);
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            answered = true;
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(&dlg.okButton(), Qt::LeftButton);
        // Shows the box really appeared, rather than the timer never running.
        QVERIFY(answered);
        QVERIFY(dlg.isVisible());
        // Result 0 means the dialog was not accepted.
        QCOMPARE(dlg.result(), 0);
        QCOMPARE(m_results.time, kUntouched);
        QCOMPARE(m_results.frequency, kNoFrequency);
    }

    void choosingAFrequencyEnablesItsPicker_data() {
        QTest::addColumn<AlarmFrequency>("frequency");
        QTest::addColumn<bool>("dateEnabled");
        QTest::addColumn<bool>("dayEnabled");
        QTest::newRow("Once") << AlarmFrequency::Once << false << false;
        QTest::newRow("Every Day") << AlarmFrequency::EveryDay << false << false;
        QTest::newRow("Specific Date") << AlarmFrequency::OnDate << true << false;
        QTest::newRow("Day Of The Week") << AlarmFrequency::EveryWeekday << false << true;
    }

    void choosingAFrequencyEnablesItsPicker() {
        QFETCH(AlarmFrequency, frequency);
        QFETCH(bool, dateEnabled);
        QFETCH(bool, dayEnabled);
        CAddAlarmDlg& dlg = open();
        // From each of the other choices, so a picker is also seen to go off again.
        for (const AlarmFrequency before : kAlarmFrequencies) {
            choose(before);
            choose(frequency);
            QCOMPARE(dlg.datePicker().isEnabled(), dateEnabled);
            QCOMPARE(dlg.dayList().isEnabled(), dayEnabled);
            for (const AlarmFrequency other : kAlarmFrequencies) {
                // Exactly one button is checked, the one just chosen.
                QCOMPARE(dlg.frequencyButton(other).isChecked(), other == frequency);
            }
        }
    }

    void okStoresTheResultsOfTheCheckedFrequency() {
        CAddAlarmDlg& dlg = open();
        dlg.timePicker().setTime(QTime(0, 0, 0));
        choose(AlarmFrequency::OnDate);
        dlg.datePicker().setDate(QDate(2026, 12, 9));
        // A date was set under Specific Date, then Once is chosen; only the checked frequency's
        // value is stored, so the date must stay untouched.
        choose(AlarmFrequency::Once);
        QVERIFY(!dlg.datePicker().isEnabled());
        QTest::mouseClick(&dlg.okButton(), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(m_results.frequency, AlarmFrequency::Once);
        QCOMPARE(m_results.time, QStringLiteral("12:00:00 AM"));
        QCOMPARE(m_results.date, kUntouched);

        CAddAlarmDlg& weekly = open();
        choose(AlarmFrequency::EveryWeekday);
        // Return accepts the dialog because OK is the default button.
        QTest::keyClick(&weekly, Qt::Key_Return);
        QCOMPARE(weekly.result(), int(QDialog::Accepted));
        QCOMPARE(m_results.frequency, AlarmFrequency::EveryWeekday);
        // For Day Of The Week the day name is written into the date string; Monday is the initial
        // choice.
        QCOMPARE(m_results.date, QStringLiteral("Monday"));

        CAddAlarmDlg& dated = open();
        dated.timePicker().setTime(QTime(13, 7, 30));
        choose(AlarmFrequency::EveryWeekday);
        // Friday is picked under the weekday choice and then abandoned for Specific Date, so the
        // stored date must be the date text, not the day name.
        dated.dayList().setCurrentIndex(4);
        choose(AlarmFrequency::OnDate);
        dated.datePicker().setDate(QDate(2027, 1, 15));
        QTest::mouseClick(&dated.okButton(), Qt::LeftButton);
        QCOMPARE(m_results.frequency, AlarmFrequency::OnDate);
        QCOMPARE(m_results.date, QStringLiteral("1/15/2027"));
        // 13:07:30 is stored in twelve-hour form as 1:07:30 PM.
        QCOMPARE(m_results.time, QStringLiteral("1:07:30 PM"));
    }

    void cancelChangesNothing() {
        // Runs the same steps twice on a new dialog from open(), cancelling once by button and
        // once by Escape.
        for (bool byEscape : {false, true}) {
            CAddAlarmDlg& dlg = open();
            dlg.timePicker().setTime(QTime(9, 9, 9));
            choose(AlarmFrequency::EveryWeekday);
            dlg.dayList().setCurrentIndex(6);
            if (byEscape) {
                QTest::keyClick(&dlg, Qt::Key_Escape);
            } else {
                QTest::mouseClick(&dlg.cancelButton(), Qt::LeftButton);
            }
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QVERIFY(!dlg.isVisible());
            QCOMPARE(m_results.time, kUntouched);
            QCOMPARE(m_results.date, kUntouched);
            QCOMPARE(m_results.frequency, kNoFrequency);
        }
    }
};

QTEST_MAIN(TestAddAlarmDlg)
#include "tst_addalarmdlg.moc"
