// The main window's part in the desktop session: starting hidden, the commands a later start
// in the same data directory passes on, start at login and the icon's menu.
#include "app/clockdlg.h"
#include "app/desktopsession.h"
#include "app/mediasession.h"
#include "platform/autostart.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>

void CClockDlg::startHidden() {
    if (!m_tray->isAvailable()) {
        minimiseForWantOfTray();
        return;
    }
    m_tray->add();
}

QString CClockDlg::onInstanceCommand(const QString& command) {
    if (command == QLatin1String("show")) {
        restoreFromTray();
        return QStringLiteral("ok");
    }
    const bool stop = command == QLatin1String("stop");
    if (!stop && command != QLatin1String("snooze")) {
        return QStringLiteral("unknown");
    }
    if (!m_core.ticker().isRinging()) {
        return QStringLiteral("not-ringing");
    }
    if (stop) {
        m_core.ticker().StopAlarm();
    } else {
        m_core.ticker().Snooze();
    }
    return QStringLiteral("ok");
}

namespace {

// What starts this clock again at login: the launcher beside the program, in this data
// directory, or the program itself where there is no launcher.
QStringList loginCommand(const QString& dataDir) {
    const QString launcher =
        QCoreApplication::applicationDirPath() + QStringLiteral("/tivora-launcher");
    if (QFileInfo(launcher).isExecutable()) {
        return {QStringLiteral("env"), QStringLiteral("TIVORA_DATA_DIR=") + dataDir, launcher,
                QStringLiteral("--hidden")};
    }
    return {QCoreApplication::applicationFilePath(), QStringLiteral("--hidden")};
}

}  // namespace

void CClockDlg::addDesktopActions(QMenu& menu) {
    // Read from the disk each time, so the menu tells what will happen at the next login.
    QAction* login = menu.addAction(QStringLiteral("Start at Login"));
    login->setCheckable(true);
    login->setChecked(Autostart().isEnabled());
    connect(login, &QAction::toggled, this, &CClockDlg::setStartAtLogin);
    QAction* unmute = menu.addAction(QStringLiteral("Unmute for Alarms"));
    unmute->setCheckable(true);
    unmute->setChecked(m_desktop->unmuteForAlarms());
    connect(unmute, &QAction::toggled, m_desktop.get(), &DesktopSession::setUnmuteForAlarms);
    connect(unmute, &QAction::toggled, this, [this] { m_tray->refreshMenu(); });
}

void CClockDlg::makeDesktopSession() {
    m_desktop = std::make_unique<DesktopSession>(
        m_core.ticker(), m_core.dataDir(), m_env.makeNotifier ? m_env.makeNotifier() : nullptr);
    connect(m_desktop.get(), &DesktopSession::settingsSaveFailed, this,
            saveFailureShower("settings"));
}

void CClockDlg::makeMediaSession() {
    if (!m_env.makeMediaControls) {
        return;
    }
    m_mediaControls = m_env.makeMediaControls();
    m_media = std::make_unique<MediaSession>(m_core.ticker(), m_core.player(), m_core.playlist(),
                                             *m_mediaControls);
    connect(m_media.get(), &MediaSession::raiseRequested, this, &CClockDlg::restoreFromTray);
    connect(m_media.get(), &MediaSession::playOrderSet, &m_core, &ClockCore::saveSettings);
    connect(&m_core, &ClockCore::settingsChanged, m_media.get(), &MediaSession::playOrderChanged);
}

void CClockDlg::setStartAtLogin(bool on) {
    Autostart().setEnabled(on, loginCommand(m_core.dataDir()), m_core.dataDir());
    m_tray->refreshMenu();
}

void CClockDlg::makeTrayMenu() {
    const auto ringing = [this] { return m_core.ticker().isRinging(); };
    const auto startsAtLogin = [] { return Autostart().isEnabled(); };
    m_tray->setMenu({
        {QStringLiteral("Show"), [this] { restoreFromTray(); }, {}, {}},
        {QStringLiteral("Stop Alarm"), [this] { m_core.ticker().StopAlarm(); }, ringing, {}},
        {QStringLiteral("Snooze"), [this] { m_core.ticker().Snooze(); }, ringing, {}},
        {},
        {QStringLiteral("Start at Login"),
         [this, startsAtLogin] { setStartAtLogin(!startsAtLogin()); },
         {},
         startsAtLogin},
        {QStringLiteral("Unmute for Alarms"),
         [this] {
             m_desktop->setUnmuteForAlarms(!m_desktop->unmuteForAlarms());
             m_tray->refreshMenu();
         },
         {},
         [this] { return m_desktop->unmuteForAlarms(); }},
        {},
        {QStringLiteral("Quit"), [this] { accept(); }, {}, {}},
    });
}
