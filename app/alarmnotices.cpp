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
    m_summary = QStringLiteral("Alarm ") + time;
    post();
}

void AlarmNotices::post() {
    if (m_ringing != 0) {
        m_notifier.close(m_ringing);  // one notice for what rings now, never a pile
    }
    const QString body =
        m_outputMissing ? QStringLiteral("The alarm rings, but no sound output could be opened.")
                        : QString();
    m_ringing = m_notifier.notify(m_summary,
                                  {QStringLiteral("stop"), QStringLiteral("Stop Alarm"),
                                   QStringLiteral("snooze"), QStringLiteral("Snooze")},
                                  true, body);
}

// May come before the ringing's notice is up: the alarm finds out as it starts to ring.
void AlarmNotices::outputMissing(bool missing) {
    m_outputMissing = missing;
    if (m_ringing != 0) {
        post();
    }
}

void AlarmNotices::ringingEnded() {
    m_outputMissing = false;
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
