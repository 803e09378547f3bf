#include "platform/dbus/logindinhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QTimer>

#include <array>
#include <utility>

namespace {

// One of logind's locks: the file descriptor logind returns, and closing it releases it.
struct Lock {
    explicit Lock(QString lockWhat) : what(std::move(lockWhat)) {}
    QString what;
    QDBusPendingCallWatcher* pending = nullptr;
    QDBusUnixFileDescriptor fd;
};

// The bus is reached once the event loop runs, off the start-up path, and every call is
// asynchronous, so a ringing alarm never waits for the bus.
//
// Two locks, each asked for on its own: "sleep:idle" keeps the machine from suspending, and
// "handle-lid-switch" keeps logind from suspending a machine whose lid is closed, which
// logind does in spite of sleep locks. The lid lock is granted to an active session only, and
// a refusal of it must not cost the sleep lock, as one request for both would.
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
    void ask(QDBusConnection& bus, Lock& lock, const QString& why);
    void onInhibitReply(Lock& lock, QDBusPendingCallWatcher* call);

    bool m_busTried = false;
    bool m_wanted = false;
    std::array<Lock, 2> m_locks{Lock(QStringLiteral("sleep:idle")),
                                Lock(QStringLiteral("handle-lid-switch"))};
};

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
}  // namespace

LogindInhibitor::LogindInhibitor(QObject* parent) : SleepInhibitor(parent) {
    QTimer::singleShot(0, this, &LogindInhibitor::connectBus);
}

LogindInhibitor::~LogindInhibitor() {
    for (Lock& lock : m_locks) {
        delete lock.pending;
    }
}

void LogindInhibitor::connectBus() {
    if (m_busTried) {
        return;
    }
    m_busTried = true;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected()) {
        bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this,
                    SLOT(onPrepareForSleep(bool)));
    }
}

void LogindInhibitor::onPrepareForSleep(bool start) {
    if (!start) {
        Q_EMIT resumed();
    }
}

void LogindInhibitor::hold(const QString& why) {
    if (m_wanted) {
        return;
    }
    m_wanted = true;
    connectBus();
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return;
    }
    for (Lock& lock : m_locks) {
        ask(bus, lock, why);
    }
}

void LogindInhibitor::ask(QDBusConnection& bus, Lock& lock, const QString& why) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    call << lock.what << QStringLiteral("Tivora") << why << QStringLiteral("block");
    delete lock.pending;
    lock.pending = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(lock.pending, &QDBusPendingCallWatcher::finished, this,
            [this, &lock](QDBusPendingCallWatcher* reply) { onInhibitReply(lock, reply); });
}

void LogindInhibitor::onInhibitReply(Lock& lock, QDBusPendingCallWatcher* call) {
    QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
    if (call == lock.pending) {
        lock.pending = nullptr;
    }
    call->deleteLater();
    // Released before logind answered: the lock, if one came, is dropped with the reply.
    if (m_wanted && reply.isValid()) {
        lock.fd = reply.value();
    }
}

void LogindInhibitor::release() {
    m_wanted = false;
    for (Lock& lock : m_locks) {
        delete lock.pending;
        lock.pending = nullptr;
        lock.fd = QDBusUnixFileDescriptor();
    }
}

std::unique_ptr<SleepInhibitor> makeLogindInhibitor() {
    return std::make_unique<LogindInhibitor>();
}

#include "logindinhibitor.moc"
