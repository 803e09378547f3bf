#pragma once

#include "platform/traywatch.h"

// A StatusNotifierItem host: the org.kde.StatusNotifierWatcher name on the session bus, with a
// host registered with it (until then, items are shown nowhere).
class StatusNotifierTrayWatch final : public TrayWatch {
    Q_OBJECT
public:
    explicit StatusNotifierTrayWatch(QObject* parent = nullptr);

private Q_SLOTS:
    // Reached through the bus by name, which the bus's signal connection needs.
    void onHostRegistered();

private:
    void onWatcherOwnerChanged(const QString& name, const QString& oldOwner,
                               const QString& newOwner);
    bool askHostRegistered();
};
