#pragma once

#include "about/aboutexdlg.h"
#include "alarms/alarmlistdlg.h"
#include "app/clockcore.h"
#include "controls/orvbutton.h"
#include "controls/sysbutton.h"
#include "playlist/playlistdlg.h"
#include "playlist/postime.h"
#include "playlist/title.h"
#include "settings/settings.h"

#include <QDialog>
#include <QFont>
#include <QPoint>

class QMenu;
class WindowCoverage;

#include <functional>
#include <memory>

// The main window: the clock face and the command buttons, and the owner of the list windows,
// the about window and the title and position displays. It shows what `core` holds and
// forwards the user's commands to it; the desktop shell, told by its signals, decides where it
// goes when it leaves the screen.
class CClockDlg : public QDialog {
    Q_OBJECT
public:
    explicit CClockDlg(ClockCore& core, QWidget* parent = nullptr);
    ~CClockDlg() override;

    ClockCore& core() { return m_core; }
    void SetTransparency(qint32 opacity);

    // The window commands.
    void onPlayList();
    void onAlarmList();
    void onMin();
    void onAbout();
    void onOptions();
    // Out of sight with the list windows, which come back with it.
    void hideToTray();
    // Back in the normal state and in front, with the list windows it went with.
    void restore();
    void UpdatePosition();

    COrvButton& playListButton() { return m_btnPlayList; }
    COrvButton& alarmListButton() { return m_btnAlarmList; }
    COrvButton& optionsButton() { return m_btnOptions; }
    COrvButton& stopAlarmButton() { return m_btnStopAlarm; }
    COrvButton& snoozeButton() { return m_btnSnooze; }
    CSysButton& closeButton() { return m_btnClose; }
    CSysButton& minButton() { return m_btnMin; }
    CSysButton& helpButton() { return m_btnHelp; }
    // The list windows are made when first asked for: many runs never show them.
    CPlayListDlg& playListWindow();
    CAlarmListDlg& alarmListWindow();
    // Made when first asked for: most runs never show it.
    CAboutExDlg& aboutWindow();
    CPosTime& positionWindow() { return m_wndPosTime; }

    // The band that drags the window: x 0..W-32 and y 0..19, both ends included.
    bool inDragZone(const QPoint& pos) const;
    // The fonts are made when the window is first shown (see the definition).
    void setVisible(bool visible) override;

Q_SIGNALS:
    // "Min" where the options send the window to the notification area.
    void trayRequested();
    // "Min" without the notification-area option, where minimising may not happen.
    void minimiseWanted();
    void shownChanged(bool shown);
    void minimisedChanged(bool minimised);
    // The window's menu is being made: the shell's items go between About and Close.
    void desktopMenuWanted(QMenu& menu);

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
    // The face's texts are drawn from kFaceTop down; the title band below covers whatever
    // reaches further, so the band between the two is all that a new minute repaints.
    static constexpr int kFaceTop = 30;
    static constexpr int kTitleTop = 85;
    static constexpr int kTitleHeight = 15;

    // The texts of the face, read from the clock at once.
    struct FaceTexts {
        QString time;
        QString amPm;
        QString date;
        bool operator==(const FaceTexts&) const = default;
    };

    void OnInitDialog();
    void applySettings(const Settings& settings);
    void applyColours(const Colours& colours);
    void placeWindow(const Settings& settings);
    void placeButtons();
    void connectCommands();
    void connectCore();
    // A slot that shows the user that the named file could not be saved.
    std::function<void(const QString&)> saveFailureShower(const char* what);
    void makeFonts();
    void makeDisplays();
    void showRinging(bool ringing);
    // Tells a screen reader that an alarm rings and puts the keyboard on "Stop Alarm".
    void announceAlarm(const QString& time);
    void rememberListWindows();
    void showRememberedListWindows();
    void onTick();
    void RefreshClock();
    void sayFace();
    FaceTexts faceTextsNow() const;

    ClockCore& m_core;

    QFont m_fontClock;
    QFont m_hStatusFont;
    QFont m_hStatusFontBold;
    bool m_fontsMade = false;
    CSysButton m_btnClose;
    CSysButton m_btnMin;
    CSysButton m_btnHelp;
    FaceTexts m_face;
    COrvButton m_btnPlayList;
    COrvButton m_btnAlarmList;
    COrvButton m_btnOptions;
    COrvButton m_btnStopAlarm;
    COrvButton m_btnSnooze;
    std::unique_ptr<CPlayListDlg> m_dlgPlayList;
    std::unique_ptr<CAlarmListDlg> m_dlgAlarmList;
    std::unique_ptr<CAboutExDlg> m_dlgAbout;
    CTitle m_wndTitle;
    CPosTime m_wndPosTime;
    // Tells the title when other windows hide all of this one.
    std::unique_ptr<WindowCoverage> m_coverage;
    // Paints nothing: the face's texts as one text for screen readers.
    QWidget m_clockText;

    Colours m_colours;
    bool m_bPlayListShown = false;
    bool m_bAlarmListShown = false;

    // A drag by hand where the window manager cannot move the window itself.
    bool m_manualDrag = false;
    QPoint m_dragOffset;
};
