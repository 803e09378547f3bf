#pragma once

#include "alarms/aimglist.h"
#include "alarms/alarmlistmodel.h"
#include "controls/orvbutton.h"
#include "controls/sysbutton.h"
#include "settings/settings.h"

#include <QDialog>

class QLabel;

// The alarm list window below the main window. It keeps the alarms for the whole run, shown
// or hidden: the list box shows them, "+ Add Alarm" and "- Del Alarm" change them, and "x"
// (or Escape) only hides the window.
class CAlarmListDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 369;  // 246 x 140 dialog units
    static constexpr int kHeight = 228;

    explicit CAlarmListDlg(QWidget* parent = nullptr);

    AlarmListModel& model() { return m_model; }
    CAImgList& list() { return m_lstAlarms; }
    CSysButton& closeButton() { return m_btnClose; }
    COrvButton& addButton() { return m_btnAdd; }
    COrvButton& delButton() { return m_btnDel; }

    void setColours(const Colours& colours);
    const Colours& colours() const { return m_colours; }
    void SetTransparency(qint32 opacity);
    void setDataDir(const QString& dir);
    QString dataDir() const { return m_sDataDir; }
    // Left edge on the main window's, 2 pixels below it, as wide as its client area.
    void placeBelow(const QWidget& mainWindow);

    // Start-up: the alarms of the file in the data directory. False when it cannot be read.
    bool ReadAlarmFile() { return m_model.ReadAlarmFile(); }
    // Adds a stored value (time ";FREQ=" frequency) without writing the file.
    void AddAlarmEntry(const QString& value);
    // Runs the add-alarm dialog; an alarm it confirms is listed and appended to the file.
    void AddAlarmFromDialog();
    // Deletes the selected row, if any, and rewrites the file from the list either way.
    void DeleteSelectedAlarm();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog();
    void placeControls();
    void syncListShown();

    // First, so that it outlives the list box that shows it.
    AlarmListModel m_model;
    CSysButton m_btnClose;
    CAImgList m_lstAlarms;
    COrvButton m_btnAdd;
    COrvButton m_btnDel;
    QString m_sDataDir;
    Colours m_colours;
    QLabel* m_caption = nullptr;
};
