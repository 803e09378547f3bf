#include "platform/logindinhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QTimer>

namespace {

// The lock is the file descriptor logind returns, and closing it releases it. The bus is reached
// once the event loop runs, off the start-up path, and every call is asynchronous, so a ringing
// alarm never waits for the bus.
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

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
}  // namespace

LogindInhibitor::LogindInhibitor(QObject* parent) : SleepInhibitor(parent) {
    QTimer::singleShot(0, this, &LogindInhibitor::connectBus);
}

LogindInhibitor::~LogindInhibitor() {
    delete m_pending;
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
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << QStringLiteral("Tivora") << why
         << QStringLiteral("block");
    delete m_pending;
    m_pending = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(m_pending, &QDBusPendingCallWatcher::finished, this, &LogindInhibitor::onInhibitReply);
}

void LogindInhibitor::onInhibitReply(QDBusPendingCallWatcher* call) {
    QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
    if (call == m_pending) {
        m_pending = nullptr;
    }
    call->deleteLater();
    // Released before logind answered: the lock, if one came, is dropped with the reply.
    if (m_wanted && reply.isValid()) {
        m_lock = reply.value();
    }
}

void LogindInhibitor::release() {
    m_wanted = false;
    delete m_pending;
    m_pending = nullptr;
    m_lock = QDBusUnixFileDescriptor();
}

std::unique_ptr<SleepInhibitor> makeLogindInhibitor() {
    return std::make_unique<LogindInhibitor>();
}

#include "logindinhibitor.moc"
