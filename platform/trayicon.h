#pragma once

#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

// The notification-area icon. Only a left click does anything: it brings the windows back.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    // False where the desktop has no notification area: then nothing could bring a hidden
    // window back, so the caller must not hide it.
    virtual bool isAvailable() const = 0;
    virtual void add() = 0;
    virtual void remove() = 0;
    virtual bool isShown() const = 0;

    void setActivationHandler(std::function<void()> handler) { m_onLeftClick = std::move(handler); }

protected:
    void activated() {
        if (m_onLeftClick) {
            m_onLeftClick();
        }
    }

private:
    std::function<void()> m_onLeftClick;
};

// The desktop's own notification area, through Qt (StatusNotifierItem or XEmbed).
std::unique_ptr<TrayIcon> makeSystemTrayIcon(const QIcon& icon, const QString& tip);
