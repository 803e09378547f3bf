/*
 * Decides where the main window goes when it leaves the screen: behind a tray icon when a
 * notification area exists, otherwise minimised, with m_minimisedForWantOfTray remembering why.
 * The window reports through the on... slots; the shell answers with hideRequested,
 * minimiseRequested and restoreRequested. Tray activation, a firing alarm and the media session's
 * raise request all lead to restoreFromTray.
 */
#include "app/desktopshell.h"

#include "app/alarmnotices.h"
#include "app/clockcore.h"
#include "app/mediasession.h"
#include "platform/trayicon.h"

namespace {

// Where the program was given no notification area: none is ever there to hide to.
class NullTrayIcon final : public TrayIcon {
public:
    bool isAvailable() const override { return false; }
    void add() override {}
    void remove() override {}
    bool isShown() const override { return false; }
};

// A missing factory and one that yields null both give NullTrayIcon, so m_tray is never null and
// no caller checks it.
std::unique_ptr<TrayIcon> trayOf(const ClockServices& services) {
    std::unique_ptr<TrayIcon> tray = services.makeTray ? services.makeTray() : nullptr;
    return tray ? std::move(tray) : std::make_unique<NullTrayIcon>();
}

}  // namespace

DesktopShell::DesktopShell(ClockCore& core, const ClockServices& services, QObject* parent)
    : QObject(parent), m_core(core), m_tray(trayOf(services)) {
    m_tray->setActivationHandler([this] { restoreFromTray(); });
    m_tray->setChangeHandler([this](TrayChange change) { onTrayChange(change); });
    const AlarmTicker* ticker = &std::as_const(m_core).ticker();
    connect(ticker, &AlarmTicker::alarmFiring, this, &DesktopShell::onAlarmFiring);
    const auto refreshMenu = [this] { m_tray->refreshMenu(); };
    connect(ticker, &AlarmTicker::ringingStarted, this, refreshMenu);
    connect(ticker, &AlarmTicker::ringingEnded, this, refreshMenu);
    connect(&m_core, &ClockCore::unmuteForAlarmsChanged, this, refreshMenu);
    makeNotices(services);
    makeMediaSession(services);
    makeTrayMenu();
}

DesktopShell::~DesktopShell() = default;

void DesktopShell::makeNotices(const ClockServices& services) {
    m_notifier = services.makeNotifier ? services.makeNotifier() : nullptr;
    if (!m_notifier) {
        return;
    }
    ClockCore* core = &m_core;
    m_notices = std::make_unique<AlarmNotices>(
        *m_notifier, [core] { core->stopAlarm(); }, [core] { core->snooze(); });
    const AlarmTicker* ticker = &std::as_const(m_core).ticker();
    connect(ticker, &AlarmTicker::ringingStarted, m_notices.get(), &AlarmNotices::ringingStarted);
    connect(ticker, &AlarmTicker::ringingEnded, m_notices.get(), &AlarmNotices::ringingEnded);
    connect(ticker, &AlarmTicker::alarmMissed, m_notices.get(), &AlarmNotices::alarmMissed);
    connect(ticker, &AlarmTicker::outputMissing, m_notices.get(), &AlarmNotices::outputMissing);
}

void DesktopShell::makeMediaSession(const ClockServices& services) {
    m_mediaControls = services.makeMediaControls ? services.makeMediaControls() : nullptr;
    if (!m_mediaControls) {
        return;
    }
    m_media = std::make_unique<MediaSession>(m_core, *m_mediaControls);
    connect(m_media.get(), &MediaSession::raiseRequested, this, &DesktopShell::restoreFromTray);
}

// Only adds the icon, without hideRequested; with no notification area the window is minimised and
// flagged instead.
void DesktopShell::startHidden() {
    if (!m_tray->isAvailable()) {
        minimiseForWantOfTray();
        return;
    }
    m_tray->add();
}

void DesktopShell::onTrayRequested() {
    // Without a notification area a hidden window could not be brought back: minimise.
    if (!m_tray->isAvailable()) {
        minimiseForWantOfTray();
        return;
    }
    hideToTray();
}

// Unlike onTrayRequested, this sets no flag, so a notification area appearing later leaves the
// window minimised.
void DesktopShell::onMinimiseWanted() {
    if (m_tray->isAvailable()) {
        hideToTray();
    } else {
        Q_EMIT minimiseRequested();
    }
}

void DesktopShell::minimiseForWantOfTray() {
    m_minimisedForWantOfTray = true;
    Q_EMIT minimiseRequested();
}

// Clearing the flag keeps a later Appeared change from hiding a window that is already hidden.
void DesktopShell::hideToTray() {
    m_minimisedForWantOfTray = false;
    m_tray->add();
    Q_EMIT hideRequested();
}

void DesktopShell::restoreFromTray() {
    m_minimisedForWantOfTray = false;
    m_tray->remove();
    Q_EMIT restoreRequested();
}

void DesktopShell::onTrayChange(TrayChange change) {
    // Started hidden with no notification area, the window is minimised and flagged; when one
    // appears, it moves to the tray. Lost only acts while the icon is shown.
    if (change == TrayChange::Appeared && m_minimisedForWantOfTray && m_tray->isAvailable()) {
        hideToTray();
    } else if (change == TrayChange::Lost && m_tray->isShown()) {
        // The panel ended or restarts: nothing shows the icon, so the windows come back.
        restoreFromTray();
    }
}

void DesktopShell::onAlarmFiring() {
    // A window minimised for want of a notification area is as out of reach as a hidden one
    // where no task bar shows it.
    if (!m_windowShown || m_minimisedForWantOfTray) {
        restoreFromTray();
    }
}

void DesktopShell::onWindowShown(bool shown) {
    m_windowShown = shown;
}

// Only un-minimising clears the flag: the window is back in view, so a later notification area
// leaves it there.
void DesktopShell::onWindowMinimised(bool minimised) {
    if (!minimised) {
        m_minimisedForWantOfTray = false;
    }
}
