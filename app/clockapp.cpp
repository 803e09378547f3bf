#include "app/clockapp.h"

#include "app/clockdlg.h"

CClockApp::CClockApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tivora"));
    setApplicationVersion(QStringLiteral(TIVORA_VERSION));
    setDesktopFileName(QStringLiteral("tivora"));
    setQuitOnLastWindowClosed(false);
}

int CClockApp::InitInstance() {
    CClockDlg dlg(ClockDlgEnvironment{});
    dlg.exec();
    return 0;
}
