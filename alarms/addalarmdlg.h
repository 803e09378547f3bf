#pragma once

#include "alarms/alarmentry.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include <array>

// The modal "Add Alarm" dialog: a time and one of four frequencies. It stores nothing
// itself; after a successful OK it writes the raw time text ("7:30:00 AM"), the date
// ("12/09/2026") or weekday name, and the frequency into the caller's variables.
class CAddAlarmDlg : public QDialog {
    Q_OBJECT
public:
    // The three references must outlive the dialog.
    CAddAlarmDlg(QWidget* parent, QString& time, QString& date, AlarmFrequency& frequency);

    // "7:30:00 AM" and "12/09/2026", whatever the locale.
    static QString rawTimeText(const QTime& time);
    static QString alarmDateText(const QDate& date);

    QTimeEdit& timePicker() { return m_dtcTime; }
    QDateEdit& datePicker() { return m_dtcDate; }
    QComboBox& dayList() { return m_cbDay; }
    QRadioButton& frequencyButton(AlarmFrequency frequency) {
        return *m_radios.at(static_cast<size_t>(frequency));
    }
    QPushButton& okButton() { return m_btnOK; }
    QPushButton& cancelButton() { return m_btnCancel; }

private:
    void OnInitDialog();
    void placeControls();
    void updateEnabling();
    void OnOK();

    QDateEdit m_dtcDate;
    QRadioButton m_radOnce;
    QRadioButton m_radEveryDay;
    QRadioButton m_radDate;
    QRadioButton m_radWeekDay;
    QTimeEdit m_dtcTime;
    QString& m_pTime;
    QString& m_pDate;
    AlarmFrequency& m_pFrequency;
    QComboBox m_cbDay;
    QLabel m_lblTime;
    QLabel m_lblDate;
    QLabel m_lblDay;
    QPushButton m_btnOK;
    QPushButton m_btnCancel;
    QButtonGroup m_group;
    std::array<QRadioButton*, kAlarmFrequencies.size()> m_radios;  // in frequency order
};
