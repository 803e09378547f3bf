// The main window's part in the desktop session: starting hidden, and the commands a later
// start in the same data directory passes on.
#include "app/clockdlg.h"

void CClockDlg::startHidden() {
    if (!m_tray->isAvailable()) {
        showMinimized();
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
    if (!m_ticker->isRinging()) {
        return QStringLiteral("not-ringing");
    }
    if (stop) {
        m_ticker->StopAlarm();
    } else {
        m_ticker->Snooze();
    }
    return QStringLiteral("ok");
}
