#pragma once

#include <QObject>

class QDBusPendingCallWatcher;

// Whether one kind of notification area is on the desktop now, told again whenever that
// changes: a panel may start after this program, and restart while it runs.
class TrayWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isPresent() const { return m_present; }

Q_SIGNALS:
    void presenceChanged(bool present);

protected:
    void setPresent(bool present) {
        if (present != m_present) {
            m_present = present;
            Q_EMIT presenceChanged(present);
        }
    }

private:
    bool m_present = false;
};

// The XEmbed tray of X11: the owner of the selection _NET_SYSTEM_TRAY_S<screen>, followed
// through the XFixes extension. Never present off X11.
class XEmbedTrayWatch final : public TrayWatch {
    Q_OBJECT
public:
    explicit XEmbedTrayWatch(QObject* parent = nullptr);
    ~XEmbedTrayWatch() override;

private:
    class Filter;
    Filter* m_filter = nullptr;
};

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
