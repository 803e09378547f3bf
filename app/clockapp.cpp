#include "app/clockapp.h"

#include "app/clockdlg.h"
#include "app/commandline.h"
#include "app/composition.h"
#include "app/desktopshell.h"
#include "platform/desktopid.h"
#include "platform/linux/quitsignals.h"
#include "platform/linux/singleinstance.h"

#include <QFont>
#include <QTimer>

CClockApp::CClockApp(int& argc, char** argv) : QApplication(argc, argv) {
    // One name for the desktop: the menu entry's id, the window class (X11 takes it from the
    // application name) and the icon, so a dock shows Tivora's icon and groups its windows.
    // No display name: Qt would append it to every window's title ("Options — Tivora").
    setApplicationName(QLatin1String(kDesktopId));
    setApplicationVersion(QStringLiteral(TIVORA_VERSION));
    setDesktopFileName(QLatin1String(kDesktopId));
    setQuitOnLastWindowClosed(false);
    // The windows' fixed layouts were drawn for a narrow 8-point dialog font; Liberation Sans
    // has its widths, where the desktop's default face may be too wide for them.
    // A list of families, not a look-up first: asking the font database whether a family
    // exists resolves every alias through fontconfig, milliseconds of start-up.
    QFont dialogFont = font();
    dialogFont.setFamilies({QStringLiteral("Liberation Sans"), dialogFont.family()});
    dialogFont.setPointSize(8);
    setFont(dialogFont);
}

int CClockApp::InitInstance(const StartRequest& request, SingleInstance& instance) {
    // The one place the program is put together: the core on the machine's own services, the
    // main window over it, and the desktop shell beside it.
    const ClockServices services = programServices();
    ClockCore core(services);
    CClockDlg dlg(core);
    DesktopShell shell(core, services);
    connectShell(shell, dlg);
    // Later starts in this directory are answered once the loop runs, after the window is
    // on its way: a sender keeps trying while the owner starts.
    QTimer::singleShot(0, this, [&instance, &shell] {
        instance.listen(
            [&shell](const QString& command) { return shell.onInstanceCommand(command); });
    });
    // Not exec(): a modal loop ends whenever the dialog is hidden, and "Min" hides it to the
    // notification area. Only the dialog's own end (x, Escape, Enter, Close) ends the program.
    connect(&dlg, &QDialog::finished, this, &QCoreApplication::quit);
    // A logout's SIGTERM ends the program as its own Quit does: the ringing ended, the output
    // put back, the notice closed and the locks freed on the way out.
    QuitSignals quitSignals;
    connect(&quitSignals, &QuitSignals::quitRequested, &dlg, &QDialog::accept);
    if (request.hidden) {
        shell.startHidden();
    } else {
        dlg.show();
    }
    exec();
    return 0;
}
