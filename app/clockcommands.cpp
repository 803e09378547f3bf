// The main window's commands: the list windows, minimising and the notification area, the
// about window, the options, dragging, and the keys that end the program.
#include "app/clockdlg.h"
#include "app/savefailure.h"
#include "options/optionsdlg.h"
#include "platform/x11/startstate.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

#include <utility>

void CClockDlg::connectCommands() {
    connect(&m_btnClose, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(&m_btnMin, &QAbstractButton::clicked, this, &CClockDlg::onMin);
    connect(&m_btnHelp, &QAbstractButton::clicked, this, &CClockDlg::onAbout);
    connect(&m_btnPlayList, &QAbstractButton::clicked, this, &CClockDlg::onPlayList);
    connect(&m_btnAlarmList, &QAbstractButton::clicked, this, &CClockDlg::onAlarmList);
    connect(&m_btnOptions, &QAbstractButton::clicked, this, &CClockDlg::onOptions);
    connect(&m_btnStopAlarm, &QAbstractButton::clicked, &m_core, &ClockCore::stopAlarm);
    connect(&m_btnSnooze, &QAbstractButton::clicked, &m_core, &ClockCore::snooze);
}

// What the window shows of the clock's state, each part refreshed when it changes.
void CClockDlg::connectCore() {
    connect(&m_core, &ClockCore::settingsChanged, this, &CClockDlg::applySettings);
    connect(&m_core, &ClockCore::ticked, this, &CClockDlg::onTick);

    const Player* player = &std::as_const(m_core).player();
    connect(player, &Player::titleChanged, &m_wndTitle, &CTitle::SetText);
    connect(player, &Player::positionUpdate, this, &CClockDlg::UpdatePosition);
    connect(player, &Player::positionBandRepaint, this, &CClockDlg::UpdatePosition);
    // Whatever stopped the sound, the display drops back to 00:00 at once: it has no timer
    // of its own and would keep the last position until the next minute's repaint.
    connect(player, &Player::stopped, this, &CClockDlg::UpdatePosition);

    const AlarmTicker* ticker = &std::as_const(m_core).ticker();
    connect(ticker, &AlarmTicker::ringingStarted, this,
            [this](int, const QString& time, const QString&) {
                showRinging(true);
                announceAlarm(time);
            });
    connect(ticker, &AlarmTicker::ringingEnded, this, [this] { showRinging(false); });
    connect(ticker, &AlarmTicker::playbackEnded, this, [this] {
        m_wndTitle.SetText(QString());
        UpdatePosition();
        update();
    });
    connect(ticker, &AlarmTicker::fallbackStarted, &m_wndTitle, &CTitle::SetText);

    connect(&m_core.alarms(), &AlarmListModel::saveFailed, this, saveFailureShower("alarm list"));
    connect(&m_core.playlist(), &Playlist::saveFailed, this, saveFailureShower("playlist"));
    connect(&m_core, &ClockCore::settingsSaveFailed, this, saveFailureShower("settings"));
}

std::function<void(const QString&)> CClockDlg::saveFailureShower(const char* what) {
    return [this, what](const QString& reason) {
        showSaveFailure(*this, QLatin1String(what), reason);
    };
}

void CClockDlg::UpdatePosition() {
    const ClockCore& core = m_core;
    const MediaPlayer* player = core.player().currentPlayer();
    if (!player) {
        player = core.ticker().fallbackPlayer();
    }
    m_wndPosTime.SetPosition(player ? static_cast<float>(player->positionMs()) : 0.0f);
}

namespace {

// A list window as the settings have it so far: the colours always, the transparency once
// the file or the options have given one.
void applyStartSettings(ListWindow& window, const Settings& settings, bool transparency) {
    window.setColours(coloursOf(settings));
    if (transparency) {
        window.SetTransparency(settings.TRANS);
    }
}

void showListWindow(QDialog& window) {
    // A window shown in its normal state takes the focus, so the next Escape hides the list
    // window and does not end the program from the main window.
    window.showNormal();
    window.raise();
    window.activateWindow();
}

// The list window's button: shows it below the main window in place of the other, or hides
// it when it is shown.
void toggleBelow(ListWindow& window, QDialog* other, const QWidget& mainWindow,
                 qint32 transparency) {
    if (window.isVisible()) {
        window.hide();
        return;
    }
    if (other) {
        other->hide();
    }
    window.SetTransparency(transparency);
    window.placeBelow(mainWindow);
    showListWindow(window);
}

}  // namespace

CPlayListDlg& CClockDlg::playListWindow() {
    if (!m_dlgPlayList) {
        m_dlgPlayList = std::make_unique<CPlayListDlg>(m_core, this);
        applyStartSettings(*m_dlgPlayList, m_core.settings(), m_core.transparencyChosen());
        connect(&m_core, &ClockCore::settingsChanged, m_dlgPlayList.get(),
                &CPlayListDlg::applySettings);
    }
    return *m_dlgPlayList;
}

CAlarmListDlg& CClockDlg::alarmListWindow() {
    if (!m_dlgAlarmList) {
        m_dlgAlarmList = std::make_unique<CAlarmListDlg>(m_core, this);
        applyStartSettings(*m_dlgAlarmList, m_core.settings(), m_core.transparencyChosen());
        connect(&m_core, &ClockCore::settingsChanged, m_dlgAlarmList.get(),
                &CAlarmListDlg::applySettings);
    }
    return *m_dlgAlarmList;
}

void CClockDlg::onPlayList() {
    toggleBelow(playListWindow(), m_dlgAlarmList.get(), *this, m_core.settings().TRANS);
}

void CClockDlg::onAlarmList() {
    toggleBelow(alarmListWindow(), m_dlgPlayList.get(), *this, m_core.settings().TRANS);
}

void CClockDlg::rememberListWindows() {
    m_bPlayListShown = m_dlgPlayList && m_dlgPlayList->isVisible();
    m_bAlarmListShown = m_dlgAlarmList && m_dlgAlarmList->isVisible();
    if (m_dlgPlayList) {
        m_dlgPlayList->hide();
    }
    if (m_dlgAlarmList) {
        m_dlgAlarmList->hide();
    }
}

namespace {

// Whatever the window manager did to a window since it was hidden, it is shown again in its
// normal state. A window shown still marked minimised is mapped minimised, and the window
// manager minimises a window's whole family with it: a list window minimised with the main
// window would take the main window straight back down.
void clearMinimised(QWidget& window) {
    clearIconicStartState(window);
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
}

}  // namespace

void CClockDlg::showRememberedListWindows() {
    if (m_bPlayListShown) {
        m_dlgPlayList->placeBelow(*this);
        clearMinimised(*m_dlgPlayList);
        m_dlgPlayList->show();
    }
    if (m_bAlarmListShown) {
        m_dlgAlarmList->placeBelow(*this);
        clearMinimised(*m_dlgAlarmList);
        m_dlgAlarmList->show();
    }
    m_bPlayListShown = m_bAlarmListShown = false;
}

void CClockDlg::onMin() {
    if (m_core.settings().MINTT != 0) {
        Q_EMIT trayRequested();
    } else if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // There minimising is a request the compositor may ignore (sway does), and nothing
        // tells which: the shell hides the window to a tray, which surely works, if there is one.
        Q_EMIT minimiseWanted();
    } else {
        showMinimized();
    }
}

void CClockDlg::hideToTray() {
    // A minimised window hid its list windows, and remembers them, as it went.
    if (!isMinimized()) {
        rememberListWindows();
    }
    hide();
}

void CClockDlg::restore() {
    // A minimised window without a task bar is lost.
    clearMinimised(*this);
    showNormal();
    raise();
    activateWindow();
    showRememberedListWindows();
    update();
}

void CClockDlg::changeEvent(QEvent* event) {
    // The list windows are windows of their own; they go and come back with this one.
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool wasMinimised = change->oldState() & Qt::WindowMinimized;
        if (isMinimized() && !wasMinimised) {
            rememberListWindows();
        } else if (!isMinimized() && wasMinimised) {
            showRememberedListWindows();
        }
        if (isMinimized() != wasMinimised) {
            Q_EMIT minimisedChanged(isMinimized());
        }
    }
    QDialog::changeEvent(event);
}

CAboutExDlg& CClockDlg::aboutWindow() {
    if (!m_dlgAbout) {
        m_dlgAbout = std::make_unique<CAboutExDlg>(this);
    }
    return *m_dlgAbout;
}

void CClockDlg::onAbout() {
    aboutWindow().showAbout();
}

void CClockDlg::onOptions() {
    COptionsDlg dlg(this, m_core.dataDir(), m_core.settings());
    if (dlg.exec() == QDialog::Accepted) {
        m_core.setSettings(dlg.result());  // every window follows through settingsChanged
    }
}

void CClockDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    if (m_dlgPlayList) {
        m_dlgPlayList->placeBelow(*this);
    }
    if (m_dlgAlarmList) {
        m_dlgAlarmList->placeBelow(*this);
    }
}

void CClockDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CClockDlg::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && inDragZone(pos)) {
        QWindow* window = windowHandle();
        m_manualDrag = !(window && window->startSystemMove());
        m_dragOffset = pos;
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void CClockDlg::mouseMoveEvent(QMouseEvent* event) {
    if (m_manualDrag && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CClockDlg::mouseReleaseEvent(QMouseEvent* event) {
    m_manualDrag = false;
    QDialog::mouseReleaseEvent(event);
}

void CClockDlg::contextMenuEvent(QContextMenuEvent* event) {
    // A frameless window has no system menu; this one stands in for it.
    QMenu menu(this);
    menu.addAction(QStringLiteral("&About Tivora v2..."), this, &CClockDlg::onAbout);
    menu.addSeparator();
    Q_EMIT desktopMenuWanted(menu);
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Close"), this, &QDialog::reject);
    menu.exec(event->globalPos());
}
