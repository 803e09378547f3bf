#include "app/clockapp.h"

#include "app/clockdlg.h"

#include <QFont>

CClockApp::CClockApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tivora"));
    setApplicationVersion(QStringLiteral(TIVORA_VERSION));
    setDesktopFileName(QStringLiteral("tivora"));
    setQuitOnLastWindowClosed(false);
    // The windows' fixed layouts were drawn for an 8-point dialog font.
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    setFont(dialogFont);
}

int CClockApp::InitInstance() {
    CClockDlg dlg(ClockDlgEnvironment{});
    dlg.exec();
    return 0;
}
