#pragma once

#include "alarms/aimglist.h"
#include "alarms/alarmlistmodel.h"
#include "controls/orvbutton.h"
#include "controls/sysbutton.h"
#include "settings/settings.h"

#include <QDialog>

class QLabel;

// The alarm list window below the main window: the list box shows the alarms, "+ Add Alarm"
// and "- Del Alarm" change them, and "x" (or Escape) only hides the window. The alarms must
// outlive it.
class CAlarmListDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 369;  // 246 x 140 dialog units
    static constexpr int kHeight = 228;

    explicit CAlarmListDlg(AlarmListModel& model, QWidget* parent = nullptr);

    AlarmListModel& model() { return m_model; }
    CAImgList& list() { return m_lstAlarms; }
    CSysButton& closeButton() { return m_btnClose; }
    COrvButton& addButton() { return m_btnAdd; }
    COrvButton& delButton() { return m_btnDel; }

    // The transparency and the colours.
    void applySettings(const Settings& settings);
    void setColours(const Colours& colours);
    const Colours& colours() const { return m_colours; }
    void SetTransparency(qint32 opacity);
    // Left edge on the main window's, 2 pixels below it, as wide as its client area; above
    // it where below would leave the screen (listWindowPlace).
    void placeBelow(const QWidget& mainWindow);

    // Runs the add-alarm dialog; an alarm it confirms is listed and appended to the file.
    void AddAlarmFromDialog();
    // Deletes the selected row, if any, and rewrites the file from the list either way.
    void DeleteSelectedAlarm();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    void placeControls();
    void syncListShown();

    AlarmListModel& m_model;
    CSysButton m_btnClose;
    CAImgList m_lstAlarms;
    COrvButton m_btnAdd;
    COrvButton m_btnDel;
    Colours m_colours;
    QLabel* m_caption = nullptr;
};
