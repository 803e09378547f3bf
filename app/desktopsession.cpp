/*
 * Loads the unmute switch from its own file in the data directory and hands it to the ticker's
 * sound at once. When a notifier is given, it relays the ticker's ringing signals to AlarmNotices,
 * whose Stop Alarm and Snooze call back into the ticker.
 */
#include "app/desktopsession.h"

#include "app/alarmnotices.h"
#include "app/alarmticker.h"

DesktopSession::DesktopSession(AlarmTicker& ticker, const QString& dataDir,
                               std::unique_ptr<Notifier> notifier, QObject* parent)
    : QObject(parent),
      m_ticker(ticker),
      m_path(dataDir + QLatin1Char('/') + QLatin1String(DesktopSettings::kFileName)),
      m_settings(DesktopSettings::load(m_path)),
      m_notifier(std::move(notifier)) {
    m_ticker.sound().setUnmuteForAlarms(m_settings.unmuteForAlarms);
    if (m_notifier) {
        m_notices = std::make_unique<AlarmNotices>(
            *m_notifier, [&ticker] { ticker.StopAlarm(); }, [&ticker] { ticker.Snooze(); });
        connect(&ticker, &AlarmTicker::ringingStarted, m_notices.get(),
                &AlarmNotices::ringingStarted);
        connect(&ticker, &AlarmTicker::ringingEnded, m_notices.get(), &AlarmNotices::ringingEnded);
        connect(&ticker, &AlarmTicker::alarmMissed, m_notices.get(), &AlarmNotices::alarmMissed);
        connect(&ticker, &AlarmTicker::outputMissing, m_notices.get(),
                &AlarmNotices::outputMissing);
    }
}

DesktopSession::~DesktopSession() = default;

void DesktopSession::setUnmuteForAlarms(bool on) {
    m_settings.unmuteForAlarms = on;
    // A failed save is reported but not undone: the new value still reaches the sound and lasts
    // until the program ends.
    const SaveResult saved = m_settings.save(m_path);
    if (!saved) {
        warnSaveFailed(m_path, saved);
        Q_EMIT settingsSaveFailed(saved.reason);
    }
    m_ticker.sound().setUnmuteForAlarms(on);
}
