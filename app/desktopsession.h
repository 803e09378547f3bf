#pragma once

#include "app/desktopsettings.h"
#include "platform/notifier.h"
#include "platform/outputvolume.h"

#include <QObject>

#include <memory>

class AlarmAudibility;
class AlarmNotices;
class AlarmTicker;

// What the ringing means to the rest of the desktop: notices with Stop Alarm and Snooze, and
// an output loud enough to hear. Either part may be missing, as the desktop may lack it.
class DesktopSession : public QObject {
    Q_OBJECT
public:
    DesktopSession(AlarmTicker& ticker, const QString& dataDir, std::unique_ptr<Notifier> notifier,
                   std::unique_ptr<OutputVolume> output, QObject* parent = nullptr);
    ~DesktopSession() override;

    bool unmuteForAlarms() const { return m_settings.unmuteForAlarms; }
    void setUnmuteForAlarms(bool on);

Q_SIGNALS:
    // tivora.con could not be written: the switch holds only until the program ends.
    void settingsSaveFailed(const QString& reason);

private:
    QString m_path;
    DesktopSettings m_settings;
    std::unique_ptr<Notifier> m_notifier;
    std::unique_ptr<OutputVolume> m_output;
    std::unique_ptr<AlarmNotices> m_notices;
    std::unique_ptr<AlarmAudibility> m_audibility;
};
