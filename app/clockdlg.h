#pragma once

#include "app/ticktimer.h"
#include "controls/orvbutton.h"
#include "controls/sysbutton.h"
#include "platform/clock.h"
#include "settings/settings.h"

#include <QDialog>
#include <QFont>
#include <QPoint>

#include <memory>

// Everything the main window needs from outside, so tests can give it a fixed clock and a
// directory of their own.
struct ClockDlgEnvironment {
    QString dataDir;
    const Clock* clock = nullptr;  // the system clock when null
};

// The main window: the clock face, the command buttons and the one-second tick.
class CClockDlg : public QDialog {
    Q_OBJECT
public:
    explicit CClockDlg(ClockDlgEnvironment environment, QWidget* parent = nullptr);
    ~CClockDlg() override;

    void SetTransparency(qint32 opacity);
    const Settings& settings() const { return m_settings; }
    QString dataDir() const { return m_sDataDir; }
    QString settingsPath() const;
    void SaveSettings();

    // Buttons, reachable for tests by object name as well.
    COrvButton& playListButton() { return m_btnPlayList; }
    COrvButton& alarmListButton() { return m_btnAlarmList; }
    COrvButton& optionsButton() { return m_btnOptions; }
    COrvButton& stopAlarmButton() { return m_btnStopAlarm; }
    COrvButton& snoozeButton() { return m_btnSnooze; }
    CSysButton& closeButton() { return m_btnClose; }
    CSysButton& minButton() { return m_btnMin; }
    CSysButton& helpButton() { return m_btnHelp; }

    // The band that drags the window: x 0..W-32 and y 0..19, both ends included.
    bool inDragZone(const QPoint& pos) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnInitDialog();
    void LoadSettings();
    void placeWindow();
    void placeButtons();
    void makeFonts();
    qint64 RefreshClock();
    void onTick();
    void onMin();
    void onAbout();
    qint64 nowSeconds() const;

    ClockDlgEnvironment m_env;
    std::unique_ptr<Clock> m_ownClock;
    const Clock* m_clock;
    TickTimer m_timer;

    QFont m_fontClock;
    QFont m_hStatusFont;
    QFont m_hStatusFontBold;
    CSysButton m_btnClose;
    CSysButton m_btnMin;
    CSysButton m_btnHelp;
    QString m_sClockTime;
    COrvButton m_btnPlayList;
    COrvButton m_btnAlarmList;
    COrvButton m_btnOptions;
    COrvButton m_btnStopAlarm;
    COrvButton m_btnSnooze;
    QWidget* m_caption = nullptr;

    Settings m_settings;
    QString m_sDataDir;
    qint64 m_lastMinuteSeconds = -1;

    // A drag by hand where the window manager cannot move the window itself.
    bool m_manualDrag = false;
    QPoint m_dragOffset;
};
