#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Desktop notifications. Without a notification service nothing is shown and nothing fails.
class Notifier {
public:
    virtual ~Notifier() = default;
    // Shows a notification and returns a handle for close(), never 0. `actions` holds pairs
    // of action key and label; `critical` asks the desktop to keep it up until dealt with.
    virtual quint32 notify(const QString& summary, const QStringList& actions, bool critical,
                           const QString& body = {}) = 0;
    virtual void close(quint32 handle) = 0;

    void setActionHandler(std::function<void(quint32 handle, const QString& key)> handler) {
        m_onAction = std::move(handler);
    }

protected:
    void actionInvoked(quint32 handle, const QString& key) {
        if (m_onAction) {
            m_onAction(handle, key);
        }
    }

private:
    std::function<void(quint32, const QString&)> m_onAction;
};

// org.freedesktop.Notifications on the session bus, from the program `appName` with the
// icon `iconName` of the icon theme.
std::unique_ptr<Notifier> makeDesktopNotifier(const QString& appName, const QString& iconName);
