#include "platform/dbus/statusnotifiertraywatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// A panel that hangs is not waited for: it shows no icon either.
constexpr int kTimeoutMs = 1000;
}  // namespace

StatusNotifierTrayWatch::StatusNotifierTrayWatch(QObject* parent) : TrayWatch(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    auto* watcher =
        new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &StatusNotifierTrayWatch::onWatcherOwnerChanged);
    bus.connect(kWatcher, kWatcherPath, kWatcher, QStringLiteral("StatusNotifierHostRegistered"),
                this, SLOT(onHostRegistered()));
    // Asked after the changes are followed, so none falls between the two.
    setPresent(askHostRegistered());
}

void StatusNotifierTrayWatch::onWatcherOwnerChanged(const QString&, const QString&,
                                                    const QString& newOwner) {
    setPresent(!newOwner.isEmpty() && askHostRegistered());
}

void StatusNotifierTrayWatch::onHostRegistered() {
    setPresent(true);
}

// Qt shows its icon through this host only where the watcher says a host is registered, and it
// asks that once, when its first icon is made: the same question, asked first.
bool StatusNotifierTrayWatch::askHostRegistered() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    get.setAutoStartService(false);  // a panel is the user's to start
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, kTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}
