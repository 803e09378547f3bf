#pragma once

#include "app/desktopsettings.h"
#include "platform/notifier.h"

#include <QObject>

#include <memory>

class AlarmNotices;
class AlarmTicker;

// What the ringing means to the rest of the desktop: notices with Stop Alarm and Snooze, and
// the user's choice of "Unmute for Alarms", which the ringing sound carries out.
class DesktopSession : public QObject {
    Q_OBJECT
public:
    DesktopSession(AlarmTicker& ticker, const QString& dataDir, std::unique_ptr<Notifier> notifier,
                   QObject* parent = nullptr);
    ~DesktopSession() override;

    bool unmuteForAlarms() const { return m_settings.unmuteForAlarms; }
    void setUnmuteForAlarms(bool on);

Q_SIGNALS:
    // tivora.con could not be written: the switch holds only until the program ends.
    void settingsSaveFailed(const QString& reason);

private:
    AlarmTicker& m_ticker;
    QString m_path;
    DesktopSettings m_settings;
    std::unique_ptr<Notifier> m_notifier;
    std::unique_ptr<AlarmNotices> m_notices;
};
