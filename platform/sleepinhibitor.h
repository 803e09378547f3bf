#pragma once

#include <QObject>
#include <QString>

// Keeps the machine from suspending while an alarm is about to ring or ringing, and tells
// when the machine comes back from sleep. Where the system offers neither, holding does
// nothing and resumed() never comes; alarms ring all the same.
class SleepInhibitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Takes the lock if it is not already held; `why` is what the system shows for it.
    virtual void hold(const QString& why) = 0;
    virtual void release() = 0;
    virtual bool isHeld() const = 0;

Q_SIGNALS:
    void resumed();
};
