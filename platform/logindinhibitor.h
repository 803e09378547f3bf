#pragma once

#include "platform/sleepinhibitor.h"

#include <QDBusUnixFileDescriptor>

class QDBusPendingCallWatcher;

// logind's inhibitor lock ("sleep:idle", mode "block") on the system bus; the lock is the
// file descriptor logind returns, and closing it releases the lock. PrepareForSleep(false)
// is the resume. The bus is reached once the event loop runs, off the start-up path, and
// every call is asynchronous, so a ringing alarm never waits for the bus.
class LogindInhibitor final : public SleepInhibitor {
    Q_OBJECT
public:
    explicit LogindInhibitor(QObject* parent = nullptr);
    ~LogindInhibitor() override;

    void hold(const QString& why) override;
    void release() override;
    bool isHeld() const override { return m_wanted; }

private Q_SLOTS:
    // Reached through the bus by name, which the bus's signal connection needs.
    void onPrepareForSleep(bool start);

private:
    void connectBus();
    void onInhibitReply(QDBusPendingCallWatcher* call);

    bool m_busTried = false;
    bool m_wanted = false;
    QDBusPendingCallWatcher* m_pending = nullptr;
    QDBusUnixFileDescriptor m_lock;
};
