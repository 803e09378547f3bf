#pragma once

#include "platform/notifier.h"

#include <QObject>
#include <QString>

#include <functional>

// Tells the desktop when an alarm rings, with Stop Alarm and Snooze on the notice, takes the
// notice down when the ringing ends, and reports alarms that were missed.
class AlarmNotices : public QObject {
    Q_OBJECT
public:
    AlarmNotices(Notifier& notifier, std::function<void()> stopAlarm, std::function<void()> snooze,
                 QObject* parent = nullptr);
    // The program ending while an alarm rings (Quit, a logout) takes its notice down too.
    ~AlarmNotices() override;

    void ringingStarted(int row, const QString& time, const QString& freq);
    void ringingEnded();
    void alarmMissed(const QString& time);
    // The ringing alarm's notice says whether it can be heard.
    void outputMissing(bool missing);

private:
    void onAction(quint32 handle, const QString& key);

    Notifier& m_notifier;
    std::function<void()> m_stopAlarm;
    std::function<void()> m_snooze;
    void post();

    quint32 m_ringing = 0;  // the notice of the alarm that rings, or 0
    QString m_summary;      // its text
    bool m_outputMissing = false;
};
