// The shell's commands: those a later start in the same data directory passes on, start at
// login, and the menus of the icon and of the window.
#include "app/clockcore.h"
#include "app/desktopshell.h"
#include "platform/linux/autostart.h"
#include "platform/trayicon.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>

QString DesktopShell::onInstanceCommand(const QString& command) {
    if (command == QLatin1String("show")) {
        restoreFromTray();
        return QStringLiteral("ok");
    }
    const bool stop = command == QLatin1String("stop");
    if (!stop && command != QLatin1String("snooze")) {
        return QStringLiteral("unknown");
    }
    if (!std::as_const(m_core).ticker().isRinging()) {
        return QStringLiteral("not-ringing");
    }
    if (stop) {
        m_core.stopAlarm();
    } else {
        m_core.snooze();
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

void DesktopShell::addDesktopActions(QMenu& menu) {
    // Read from the disk each time, so the menu tells what will happen at the next login.
    QAction* login = menu.addAction(QStringLiteral("Start at Login"));
    login->setCheckable(true);
    login->setChecked(Autostart().isEnabled());
    connect(login, &QAction::toggled, this, &DesktopShell::setStartAtLogin);
    QAction* unmute = menu.addAction(QStringLiteral("Unmute for Alarms"));
    unmute->setCheckable(true);
    unmute->setChecked(m_core.unmuteForAlarms());
    connect(unmute, &QAction::toggled, &m_core, &ClockCore::setUnmuteForAlarms);
}

void DesktopShell::setStartAtLogin(bool on) {
    Autostart().setEnabled(on, loginCommand(m_core.dataDir()), m_core.dataDir());
    m_tray->refreshMenu();
}

void DesktopShell::makeTrayMenu() {
    const auto ringing = [this] { return std::as_const(m_core).ticker().isRinging(); };
    const auto startsAtLogin = [] { return Autostart().isEnabled(); };
    m_tray->setMenu({
        {QStringLiteral("Show"), [this] { restoreFromTray(); }, {}, {}},
        {QStringLiteral("Stop Alarm"), [this] { m_core.stopAlarm(); }, ringing, {}},
        {QStringLiteral("Snooze"), [this] { m_core.snooze(); }, ringing, {}},
        {},
        {QStringLiteral("Start at Login"),
         [this, startsAtLogin] { setStartAtLogin(!startsAtLogin()); },
         {},
         startsAtLogin},
        {QStringLiteral("Unmute for Alarms"),
         [this] { m_core.setUnmuteForAlarms(!m_core.unmuteForAlarms()); },
         {},
         [this] { return m_core.unmuteForAlarms(); }},
        {},
        {QStringLiteral("Quit"), [this] { Q_EMIT quitRequested(); }, {}, {}},
    });
}
