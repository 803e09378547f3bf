#pragma once

#include "about/aboutexdlg.h"
#include "alarms/alarmlistdlg.h"
#include "app/alarmticker.h"
#include "app/ticktimer.h"
#include "app/wakeguard.h"
#include "controls/orvbutton.h"
#include "controls/sysbutton.h"
#include "platform/clock.h"
#include "platform/mediaplayer.h"
#include "platform/notifier.h"
#include "platform/outputvolume.h"
#include "platform/randomsource.h"
#include "platform/sleepinhibitor.h"
#include "platform/trayicon.h"
#include "platform/waketimer.h"
#include "playlist/playlistdlg.h"
#include "playlist/postime.h"
#include "playlist/title.h"
#include "settings/settings.h"

#include <QDialog>
#include <QFont>
#include <QPoint>

class DesktopSession;
class QMenu;

#include <functional>
#include <memory>

// Everything the main window needs from outside, so tests can give it a fixed clock, a fake
// player and tray, and a directory of their own. Unset members get the real ones.
struct ClockDlgEnvironment {
    QString dataDir;
    const Clock* clock = nullptr;
    MediaPlayerFactory playerFactory;
    RandomSource* random = nullptr;
    std::function<std::unique_ptr<TrayIcon>()> makeTray;
    std::function<std::unique_ptr<WakeTimer>()> makeWakeTimer;
    std::function<std::unique_ptr<SleepInhibitor>()> makeSleepInhibitor;
    // Unlike the rest, unset means none: a test never posts to the desktop or turns its
    // volume up.
    std::function<std::unique_ptr<Notifier>()> makeNotifier;
    std::function<std::unique_ptr<OutputVolume>()> makeOutputVolume;
};

// The main window: the clock face, the command buttons, the one-second tick, and the owner
// of the list windows, the about window and the title and position displays.
class CClockDlg : public QDialog {
    Q_OBJECT
public:
    explicit CClockDlg(ClockDlgEnvironment environment, QWidget* parent = nullptr);
    ~CClockDlg() override;

    void SetTransparency(qint32 opacity);
    // The record as it stands, LOOP and SHUFFLE as the player holds them.
    Settings settings();
    QString dataDir() const { return m_sDataDir; }
    QString settingsPath() const;
    void SaveSettings();

    // The window commands.
    void onPlayList();
    void onAlarmList();
    void onMin();
    void onAbout();
    void onOptions();
    // Brings the windows back from the notification area, as a click on its icon does.
    void restoreFromTray();
    // A start at login: in the notification area, or minimised where there is none.
    void startHidden();
    // A command from a later start in the same data directory; returns the reply.
    QString onInstanceCommand(const QString& command);
    // The items of the desktop session in a menu: "Start at Login".
    void addDesktopActions(QMenu& menu);
    void setStartAtLogin(bool on);
    void makeTrayMenu();
    void makeDesktopSession();
    void UpdatePosition();

    COrvButton& playListButton() { return m_btnPlayList; }
    COrvButton& alarmListButton() { return m_btnAlarmList; }
    COrvButton& optionsButton() { return m_btnOptions; }
    COrvButton& stopAlarmButton() { return m_btnStopAlarm; }
    COrvButton& snoozeButton() { return m_btnSnooze; }
    CSysButton& closeButton() { return m_btnClose; }
    CSysButton& minButton() { return m_btnMin; }
    CSysButton& helpButton() { return m_btnHelp; }
    CPlayListDlg& playListWindow() { return m_dlgPlayList; }
    CAlarmListDlg& alarmListWindow() { return m_dlgAlarmList; }
    // Made when first asked for: most runs never show it.
    CAboutExDlg& aboutWindow();
    CTitle& titleWindow() { return m_wndTitle; }
    CPosTime& positionWindow() { return m_wndPosTime; }
    AlarmTicker& ticker() { return *m_ticker; }
    DesktopSession& desktop() { return *m_desktop; }
    TrayIcon& tray() { return *m_tray; }

    // The band that drags the window: x 0..W-32 and y 0..19, both ends included.
    bool inDragZone(const QPoint& pos) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnInitDialog();
    void LoadSettings();
    void pushColours();
    void placeWindow();
    void placeButtons();
    void connectCommands();
    void makeFonts();
    void makeDisplays();
    void makeTicker();
    void showRinging(bool ringing);
    void showListWindow(QDialog& window);
    void rememberListWindows();
    void showRememberedListWindows();
    qint64 RefreshClock();
    qint64 nowSeconds() const;

    ClockDlgEnvironment m_env;
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<RandomSource> m_ownRandom;
    const Clock* m_clock;
    RandomSource* m_random;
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
    CPlayListDlg m_dlgPlayList;
    CAlarmListDlg m_dlgAlarmList;
    std::unique_ptr<CAboutExDlg> m_dlgAbout;
    CTitle m_wndTitle;
    CPosTime m_wndPosTime;
    std::unique_ptr<AlarmTicker> m_ticker;
    std::unique_ptr<WakeTimer> m_wakeTimer;
    std::unique_ptr<SleepInhibitor> m_sleepInhibitor;
    std::unique_ptr<WakeGuard> m_wakeGuard;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<DesktopSession> m_desktop;

    Settings m_settings;
    QString m_sDataDir;
    bool m_bPlayListShown = false;
    bool m_bAlarmListShown = false;
    bool m_constructed = false;

    // A drag by hand where the window manager cannot move the window itself.
    bool m_manualDrag = false;
    QPoint m_dragOffset;
};
