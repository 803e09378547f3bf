#pragma once

#include <QObject>

// A timer that brings the machine out of suspend at a wall-clock time, so an alarm can ring
// on a laptop that went to sleep overnight.
class WakeTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Sets the one expiry to `epochSecs`, replacing any earlier one; a time already past
    // expires at once. False where the machine cannot be woken: the program carries on
    // without.
    virtual bool arm(qint64 epochSecs) = 0;
    virtual void disarm() = 0;

Q_SIGNALS:
    void expired();
};
