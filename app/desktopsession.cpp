#include "app/desktopsession.h"

#include "app/alarmaudibility.h"
#include "app/alarmnotices.h"
#include "app/alarmticker.h"

DesktopSession::DesktopSession(AlarmTicker& ticker, const QString& dataDir,
                               std::unique_ptr<Notifier> notifier,
                               std::unique_ptr<OutputVolume> output, QObject* parent)
    : QObject(parent),
      m_path(dataDir + QLatin1Char('/') + QLatin1String(DesktopSettings::kFileName)),
      m_settings(DesktopSettings::load(m_path)),
      m_notifier(std::move(notifier)),
      m_output(std::move(output)) {
    if (m_notifier) {
        m_notices = std::make_unique<AlarmNotices>(
            *m_notifier, [&ticker] { ticker.StopAlarm(); }, [&ticker] { ticker.Snooze(); });
        connect(&ticker, &AlarmTicker::ringingStarted, m_notices.get(),
                &AlarmNotices::ringingStarted);
        connect(&ticker, &AlarmTicker::ringingEnded, m_notices.get(), &AlarmNotices::ringingEnded);
        connect(&ticker, &AlarmTicker::alarmMissed, m_notices.get(), &AlarmNotices::alarmMissed);
    }
    if (m_output) {
        m_audibility = std::make_unique<AlarmAudibility>(*m_output);
        m_audibility->setEnabled(m_settings.unmuteForAlarms);
        connect(&ticker, &AlarmTicker::ringingStarted, this,
                [this] { m_audibility->ringingStarted(); });
        connect(&ticker, &AlarmTicker::ringingEnded, this,
                [this] { m_audibility->ringingEnded(); });
    }
}

// The output goes back to what the user had before the notices and the output go.
DesktopSession::~DesktopSession() {
    m_audibility.reset();
}

void DesktopSession::setUnmuteForAlarms(bool on) {
    m_settings.unmuteForAlarms = on;
    const SaveResult saved = m_settings.save(m_path);
    if (!saved) {
        warnSaveFailed(m_path, saved);
        Q_EMIT settingsSaveFailed(saved.reason);
    }
    if (m_audibility) {
        m_audibility->setEnabled(on);
    }
}
