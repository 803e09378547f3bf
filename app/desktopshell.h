#pragma once

#include "app/clockservices.h"

#include <QObject>
#include <QString>

#include <memory>

class AlarmNotices;
class ClockCore;
class MediaSession;
class QMenu;
class TrayIcon;
enum class TrayChange;

// The clock's place on the desktop beside its windows: the notification-area icon and its
// menu, the notices of the ringing, the media controls, start at login and the commands of a
// later start. It knows the main window only by the signals the two exchange: the window asks
// to go to the notification area, the shell asks it to hide, to minimise or to come back.
class DesktopShell : public QObject {
    Q_OBJECT
public:
    DesktopShell(ClockCore& core, const ClockServices& services, QObject* parent = nullptr);
    ~DesktopShell() override;

    // A start at login: in the notification area, or minimised where there is none.
    void startHidden();
    // Brings the windows back from the notification area, as a click on its icon does.
    void restoreFromTray();
    // A command from a later start in the same data directory; returns the reply.
    QString onInstanceCommand(const QString& command);
    void setStartAtLogin(bool on);
    // Adds "Start at Login" and "Unmute for Alarms" to a menu the window opens.
    void addDesktopActions(QMenu& menu);

    // What the window tells: "Min" asked for the notification area, or to minimise where that
    // may not happen; it was shown or hidden;
    // it was minimised or brought back.
    void onTrayRequested();
    void onMinimiseWanted();
    void onWindowShown(bool shown);
    void onWindowMinimised(bool minimised);

Q_SIGNALS:
    // The window goes out of sight, its list windows with it, while the icon stands for it.
    void hideRequested();
    // There is no notification area to go to: the window is minimised in its place.
    void minimiseRequested();
    // The window comes back in its normal state, with the list windows it went with.
    void restoreRequested();
    void quitRequested();

private:
    void makeTrayMenu();
    void makeNotices(const ClockServices& services);
    void makeMediaSession(const ClockServices& services);
    void hideToTray();
    void minimiseForWantOfTray();
    void onTrayChange(TrayChange change);
    void onAlarmFiring();

    ClockCore& m_core;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<Notifier> m_notifier;
    std::unique_ptr<AlarmNotices> m_notices;
    std::unique_ptr<MediaControls> m_mediaControls;
    std::unique_ptr<MediaSession> m_media;
    bool m_windowShown = false;
    // Minimised in place of hidden, as there was no notification area: the window goes to the
    // area when one comes, and an alarm brings it back as it would from there.
    bool m_minimisedForWantOfTray = false;
};
