#include "platform/notifier.h"

#include "platform/desktopid.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariantMap>

#include <optional>

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";

// The desktop gives each notification its id only in its reply, so the caller gets a handle
// of ours at once and the two are matched when the reply comes.
class DesktopNotifier final : public QObject, public Notifier {
    Q_OBJECT
public:
    DesktopNotifier(const QString& appName, const QString& iconName)
        : m_appName(appName), m_iconName(iconName) {}
    // Calls still on their way out, such as the close of a ringing alarm's notice as the
    // program ends, would go down with the connection. A blocking call returns only after
    // the ones before it have been sent.
    ~DesktopNotifier() override {
        if (m_bus && m_bus->isConnected()) {
            m_bus->call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus.Peer"),
                                                       QStringLiteral("Ping")),
                        QDBus::Block, 1000);
        }
    }
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    quint32 notify(const QString& summary, const QStringList& actions, bool critical,
                   const QString& body) override {
        const quint32 handle = ++m_lastHandle;
        if (!bus().isConnected()) {
            return handle;
        }
        QDBusMessage call =
            QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                           QLatin1String(kInterface), QStringLiteral("Notify"));
        const QVariantMap hints{
            {QStringLiteral("urgency"), QVariant::fromValue(uchar(critical ? 2 : 1))},
            {QStringLiteral("desktop-entry"), QLatin1String(kDesktopId)}};
        call << m_appName << quint32(0) << m_iconName << summary << body << actions << hints
             << qint32(critical ? 0 : -1);
        auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, handle](QDBusPendingCallWatcher* done) {
                    const QDBusPendingReply<quint32> reply = *done;
                    done->deleteLater();
                    if (reply.isError()) {
                        m_closeWhenKnown.remove(handle);
                        return;  // no notification service: nothing to show
                    }
                    if (m_closeWhenKnown.remove(handle)) {
                        closeId(reply.value());
                    } else {
                        m_ids.insert(handle, reply.value());
                    }
                });
        return handle;
    }

    void close(quint32 handle) override {
        if (m_ids.contains(handle)) {
            closeId(m_ids.take(handle));
        } else if (handle <= m_lastHandle) {
            m_closeWhenKnown.insert(handle);
        }
    }

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& key) {
        for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it) {
            if (it.value() == id) {
                actionInvoked(it.key(), key);
                return;
            }
        }
    }

private:
    // Reached at the first notice, not at start: the session bus's connection, its thread
    // and its round trip are nothing the first frame needs, and most runs show no notice.
    QDBusConnection& bus() {
        if (!m_bus) {
            m_bus = QDBusConnection::sessionBus();
            if (m_bus->isConnected()) {
                m_bus->connect(QLatin1String(kService), QLatin1String(kPath),
                               QLatin1String(kInterface), QStringLiteral("ActionInvoked"), this,
                               SLOT(onActionInvoked(uint, QString)));
            }
        }
        return *m_bus;
    }

    void closeId(quint32 id) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
            QStringLiteral("CloseNotification"));
        call << id;
        bus().asyncCall(call);
    }

    QString m_appName;
    QString m_iconName;
    std::optional<QDBusConnection> m_bus;
    quint32 m_lastHandle = 0;
    QHash<quint32, quint32> m_ids;  // our handle -> the desktop's id
    QSet<quint32> m_closeWhenKnown;
};

}  // namespace

std::unique_ptr<Notifier> makeDesktopNotifier(const QString& appName, const QString& iconName) {
    return std::make_unique<DesktopNotifier>(appName, iconName);
}

#include "desktopnotifier.moc"
