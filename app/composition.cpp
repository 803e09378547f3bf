/*
 * Fills ClockServices with the machine's own implementations and wires the main window and the
 * desktop shell to each other. programServices leaves dataDir, clock and random unset, so those
 * take the defaults ClockServices describes. Each other service is a lambda, so nothing is made
 * until something calls the factory.
 */
#include "app/composition.h"

#include "app/clockdlg.h"
#include "app/desktopshell.h"
#include "controls/skin.h"
#include "platform/dbus/logindinhibitor.h"
#include "platform/desktopid.h"
#include "platform/linux/timerfdwaketimer.h"
#include "platform/playermodule.h"
#include "platform/trayicon.h"

namespace {
// What the icon's tooltip says.
constexpr char kTrayTip[] = "Tivora v2";
}  // namespace

ClockServices programServices() {
    ClockServices services;
    services.playerFactory = playerModuleFactory();
    services.makeWakeTimer = [] { return std::make_unique<TimerfdWakeTimer>(); };
    services.makeSleepInhibitor = [] { return makeLogindInhibitor(); };
    services.makeSoundServer = [] { return makePulseSoundServer(); };
    services.makeTray = [] {
        return makeSystemTrayIcon(QIcon(skinImage("icon")), QLatin1String(kTrayTip));
    };
    services.makeNotifier = [] {
        return makeDesktopNotifier(QStringLiteral("Tivora"), QLatin1String(kDesktopId));
    };
    services.makeMediaControls = [] {
        return makeMprisControls(QStringLiteral("tivora"), QLatin1String(kDesktopId));
    };
    return services;
}

// The window tells the shell what the user wants and how it is shown; the shell answers with hide,
// minimise, restore and quit.
void connectShell(DesktopShell& shell, CClockDlg& window) {
    QObject::connect(&window, &CClockDlg::trayRequested, &shell, &DesktopShell::onTrayRequested);
    QObject::connect(&window, &CClockDlg::minimiseWanted, &shell, &DesktopShell::onMinimiseWanted);
    QObject::connect(&window, &CClockDlg::shownChanged, &shell, &DesktopShell::onWindowShown);
    QObject::connect(&window, &CClockDlg::minimisedChanged, &shell,
                     &DesktopShell::onWindowMinimised);
    QObject::connect(&window, &CClockDlg::desktopMenuWanted, &shell,
                     &DesktopShell::addDesktopActions);
    QObject::connect(&shell, &DesktopShell::hideRequested, &window, &CClockDlg::hideToTray);
    // Plain minimising goes straight to QWidget::showMinimized, with no step of the window's own.
    QObject::connect(&shell, &DesktopShell::minimiseRequested, &window, &QWidget::showMinimized);
    QObject::connect(&shell, &DesktopShell::restoreRequested, &window, &CClockDlg::restore);
    QObject::connect(&shell, &DesktopShell::quitRequested, &window, &QDialog::accept);
    // The signals only report later changes, so the shell is told the current visibility now;
    // without this it would not know whether the window is shown until the next change.
    shell.onWindowShown(window.isVisible());
}
