#pragma once

#include "alarms/aimglist.h"
#include "app/clockcore.h"
#include "controls/listwindow.h"
#include "controls/orvbutton.h"

// The alarm list window below the main window: the list box shows the alarms, "+ Add Alarm"
// and "- Del Alarm" change them through the core, and "x" (or Escape) only hides the window.
// The core must outlive it.
class CAlarmListDlg : public ListWindow {
    Q_OBJECT
public:
    explicit CAlarmListDlg(ClockCore& core, QWidget* parent = nullptr);

    ClockCore& core() { return m_core; }
    AlarmListModel& model() { return m_model; }
    CAImgList& list() { return m_lstAlarms; }
    COrvButton& addButton() { return m_btnAdd; }
    COrvButton& delButton() { return m_btnDel; }

    // Runs the add-alarm dialog; an alarm it confirms is listed and appended to the file.
    void AddAlarmFromDialog();
    // Deletes the selected row, if any, and rewrites the file from the list either way.
    void DeleteSelectedAlarm();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    void placeControls();
    void syncListShown();

    ClockCore& m_core;
    AlarmListModel& m_model;
    CAImgList m_lstAlarms;
    COrvButton m_btnAdd;
    COrvButton m_btnDel;
};
