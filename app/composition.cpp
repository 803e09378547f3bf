#include "app/composition.h"

#include "app/clockdlg.h"
#include "app/desktopshell.h"
#include "controls/skin.h"
#include "platform/logindinhibitor.h"
#include "platform/playermodule.h"
#include "platform/timerfdwaketimer.h"
#include "platform/trayicon.h"

ClockServices programServices() {
    ClockServices services;
    services.playerFactory = playerModuleFactory();
    services.makeWakeTimer = [] { return std::make_unique<TimerfdWakeTimer>(); };
    services.makeSleepInhibitor = [] { return makeLogindInhibitor(); };
    services.makeSoundServer = [] { return makePulseSoundServer(); };
    services.makeTray = [] {
        return makeSystemTrayIcon(QIcon(skinImage("icon")), QStringLiteral("Tivora v2"));
    };
    services.makeNotifier = [] {
        return makeDesktopNotifier(QStringLiteral("Tivora"),
                                   QStringLiteral("org.tivora_clock.Tivora"));
    };
    services.makeMediaControls = [] {
        return makeMprisControls(QStringLiteral("tivora"),
                                 QStringLiteral("org.tivora_clock.Tivora"));
    };
    return services;
}

void connectShell(DesktopShell& shell, CClockDlg& window) {
    QObject::connect(&window, &CClockDlg::trayRequested, &shell, &DesktopShell::onTrayRequested);
    QObject::connect(&window, &CClockDlg::minimiseWanted, &shell,
                     &DesktopShell::onMinimiseWanted);
    QObject::connect(&window, &CClockDlg::shownChanged, &shell, &DesktopShell::onWindowShown);
    QObject::connect(&window, &CClockDlg::minimisedChanged, &shell,
                     &DesktopShell::onWindowMinimised);
    QObject::connect(&window, &CClockDlg::desktopMenuWanted, &shell,
                     &DesktopShell::addDesktopActions);
    QObject::connect(&shell, &DesktopShell::hideRequested, &window, &CClockDlg::hideToTray);
    QObject::connect(&shell, &DesktopShell::minimiseRequested, &window, &QWidget::showMinimized);
    QObject::connect(&shell, &DesktopShell::restoreRequested, &window, &CClockDlg::restore);
    QObject::connect(&shell, &DesktopShell::quitRequested, &window, &QDialog::accept);
    shell.onWindowShown(window.isVisible());
}
