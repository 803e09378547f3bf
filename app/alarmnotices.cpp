#include "app/alarmnotices.h"

AlarmNotices::AlarmNotices(Notifier& notifier, std::function<void()> stopAlarm,
                           std::function<void()> snooze, QObject* parent)
    : QObject(parent),
      m_notifier(notifier),
      m_stopAlarm(std::move(stopAlarm)),
      m_snooze(std::move(snooze)) {
    m_notifier.setActionHandler(
        [this](quint32 handle, const QString& key) { onAction(handle, key); });
}

AlarmNotices::~AlarmNotices() {
    ringingEnded();
}

void AlarmNotices::ringingStarted(int, const QString& time, const QString&) {
    ringingEnded();  // one notice for what rings now, never a pile
    m_ringing = m_notifier.notify(QStringLiteral("Alarm ") + time,
                                  {QStringLiteral("stop"), QStringLiteral("Stop Alarm"),
                                   QStringLiteral("snooze"), QStringLiteral("Snooze")},
                                  true);
}

void AlarmNotices::ringingEnded() {
    if (m_ringing != 0) {
        m_notifier.close(m_ringing);
        m_ringing = 0;
    }
}

void AlarmNotices::alarmMissed(const QString& time) {
    m_notifier.notify(QStringLiteral("Missed alarm: ") + time, {}, false);
}

void AlarmNotices::onAction(quint32 handle, const QString& key) {
    // An action of an older notice that the desktop still shows does nothing.
    if (handle == 0 || handle != m_ringing) {
        return;
    }
    if (key == QLatin1String("stop")) {
        m_stopAlarm();
    } else if (key == QLatin1String("snooze")) {
        m_snooze();
    }
}
