/*
 * Implements the add-alarm dialog. The constructor binds the caller's three variables and calls
 * OnInitDialog, which sizes and centres the window, places the controls, fills the pickers and
 * registers the four radio buttons in a button group keyed by frequency. Toggling a radio button
 * re-runs updateEnabling. OnOK turns the group's checked id back into a frequency and writes the
 * results through the bound references before accepting.
 */
#include "alarms/addalarmdlg.h"

#include "controls/dialogunits.h"
#include "controls/groupframe.h"
#include "controls/screencentre.h"

#include <QMessageBox>

namespace {

const char* const kWeekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};

}  // namespace

CAddAlarmDlg::CAddAlarmDlg(QWidget* parent, QString& time, QString& date, AlarmFrequency& frequency)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_pTime(time),
      m_pDate(date),
      m_pFrequency(frequency),
      m_lblTime(QStringLiteral("Alarm Time:")),
      m_lblDate(QStringLiteral("Pick Date:")),
      m_lblDay(QStringLiteral("Pick Day:")),
      m_btnOK(QStringLiteral("OK")),
      m_btnCancel(QStringLiteral("Cancel")),
      m_radios{&m_radOnce, &m_radEveryDay, &m_radDate, &m_radWeekDay} {
    OnInitDialog();
}

QString CAddAlarmDlg::rawTimeText(const QTime& time) {
    // Twelve-hour clock: hours 0 and 12 both show as 12, so 0:05 gives "12:05:00 AM", 12:05 gives
    // "12:05:00 PM" and 13:05 gives "1:05:00 PM".
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QString::asprintf("%d:%02d:%02d %s", hour, time.minute(), time.second(),
                             time.hour() < 12 ? "AM" : "PM");
}

QString CAddAlarmDlg::alarmDateText(const QDate& date) {
    // The month is unpadded, the day has two digits and the year four: 5 March 2026 gives
    // "3/05/2026".
    return QString::asprintf("%d/%02d/%04d", date.month(), date.day(), date.year());
}

void CAddAlarmDlg::OnInitDialog() {
    setObjectName(QStringLiteral("AddAlarmDlg"));
    setWindowTitle(QStringLiteral("Add Alarm"));
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    setFont(dialogFont);
    setFixedSize(duX(218), duY(132));
    centreOnScreen(*this);
    placeControls();

    // The pickers speak the program's fixed English, not the desktop's locale.
    m_dtcTime.setLocale(QLocale::c());
    m_dtcTime.setDisplayFormat(QStringLiteral("h:mm:ss AP"));
    m_dtcTime.setTime(QTime::currentTime());
    m_dtcDate.setLocale(QLocale::c());
    m_dtcDate.setDisplayFormat(QStringLiteral("M/d/yyyy"));
    m_dtcDate.setCalendarPopup(true);
    m_dtcDate.setDate(QDate::currentDate());
    for (const char* day : kWeekdays) {
        m_cbDay.addItem(QLatin1String(day));
    }
    m_cbDay.setCurrentIndex(0);

    // Exclusive, yet none checked until the user picks one.
    for (const AlarmFrequency frequency : kAlarmFrequencies) {
        // Each button's id is its frequency's value, so checkedId in OnOK maps straight back to
        // the enum.
        m_group.addButton(&frequencyButton(frequency), static_cast<int>(frequency));
    }
    m_group.setExclusive(true);
    connect(&m_group, &QButtonGroup::idToggled, this, &CAddAlarmDlg::updateEnabling);
    // Called once by hand so that both dependent controls start disabled, since no frequency is
    // checked yet.
    updateEnabling();

    m_btnOK.setDefault(true);
    connect(&m_btnOK, &QPushButton::clicked, this, &CAddAlarmDlg::OnOK);
    connect(&m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_dtcTime.setFocus();
}

void CAddAlarmDlg::placeControls() {
    auto* group = new CGroupFrame(QStringLiteral("Alarm Frequency"), this);
    group->setGeometry(duRect(7, 27, 204, 78));
    struct Place {
        QWidget* widget;
        QRect rect;
    };
    const Place places[] = {
        {&m_dtcTime, duRect(50, 7, 60, 14)},
        {&m_radOnce, duRect(16, 39, 47, 10)},
        {&m_radEveryDay, duRect(16, 53, 49, 10)},
        {&m_radDate, duRect(16, 68, 57, 10)},
        {&m_dtcDate, duRect(145, 67, 60, 13)},
        {&m_btnOK, duRect(107, 111, 50, 14)},
        {&m_btnCancel, duRect(161, 111, 50, 14)},
        {&m_lblTime, duRect(7, 10, 39, 8)},
        {&m_lblDate, duRect(104, 69, 39, 8)},
        // The closed list is as tall as the date picker beside it.
        {&m_cbDay, QRect(duX(145), duY(82), duX(59), duY(13))},
        {&m_lblDay, duRect(104, 84, 30, 8)},
        {&m_radWeekDay, duRect(16, 83, 73, 10)},
    };
    // The tab chain follows the table's order and skips widgets that take no focus, such as the
    // labels.
    QWidget* previous = nullptr;
    for (const Place& p : places) {
        // Every listed widget becomes a child of this dialog here, since they are all built
        // without a parent.
        p.widget->setParent(this);
        p.widget->setGeometry(p.rect);
        if (p.widget->focusPolicy() == Qt::NoFocus) {
            continue;
        }
        if (previous) {
            setTabOrder(previous, p.widget);
        }
        previous = p.widget;
    }
    m_radOnce.setText(QStringLiteral("Once"));
    m_radEveryDay.setText(QStringLiteral("Every Day"));
    m_radDate.setText(QStringLiteral("Specific Date"));
    m_radWeekDay.setText(QStringLiteral("Day Of The Week"));
    m_dtcTime.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_dtcDate.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each field is read with its label, not as its bare value.
    const struct {
        QLabel& label;
        QWidget& field;
        const char* name;
    } labelled[] = {{m_lblTime, m_dtcTime, "Alarm Time"},
                    {m_lblDate, m_dtcDate, "Pick Date"},
                    {m_lblDay, m_cbDay, "Pick Day"}};
    for (const auto& l : labelled) {
        l.label.setBuddy(&l.field);
        l.field.setAccessibleName(QLatin1String(l.name));
    }
}

void CAddAlarmDlg::updateEnabling() {
    // The date picker is usable only while Specific Date is checked, and the weekday list only
    // while Day Of The Week is.
    m_dtcDate.setEnabled(m_radDate.isChecked());
    m_cbDay.setEnabled(m_radWeekDay.isChecked());
}

void CAddAlarmDlg::OnOK() {
    const int checked = m_group.checkedId();
    // checkedId is -1 while no button is checked; the dialog then stays open and nothing is
    // written.
    if (checked < 0) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Error"),
                        QStringLiteral("You must select an alarm frequency."), QMessageBox::Ok,
                        this);
        box.exec();
        return;
    }
    // The time is written for every frequency, but the date text only for the two that need it, so
    // for Once and Every Day the caller's date keeps whatever it held.
    m_pTime = rawTimeText(m_dtcTime.time());
    const auto frequency = static_cast<AlarmFrequency>(checked);
    m_pFrequency = frequency;
    if (frequency == AlarmFrequency::OnDate) {
        m_pDate = alarmDateText(m_dtcDate.date());
    } else if (frequency == AlarmFrequency::EveryWeekday) {
        m_pDate = m_cbDay.currentText();
    }
    accept();
}
