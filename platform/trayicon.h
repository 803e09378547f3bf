#pragma once

#include <QIcon>
#include <QString>

#include <QList>

#include <functional>
#include <memory>

// One item of the icon's menu. Its state is asked for each time the menu opens, so the menu
// tells how things stand then.
struct TrayMenuItem {
    QString text;  // empty: a separator
    std::function<void()> run;
    std::function<bool()> enabled;  // unset: always enabled
    std::function<bool()> checked;  // unset: not a check item
};

// The notification-area icon. A left click brings the windows back; a right click opens the
// icon's menu.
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
    void setMenu(QList<TrayMenuItem> items) { m_menu = std::move(items); }
    const QList<TrayMenuItem>& menuItems() const { return m_menu; }

protected:
    void activated() {
        if (m_onLeftClick) {
            m_onLeftClick();
        }
    }

private:
    std::function<void()> m_onLeftClick;
    QList<TrayMenuItem> m_menu;
};

// The desktop's own notification area, through Qt (StatusNotifierItem or XEmbed).
std::unique_ptr<TrayIcon> makeSystemTrayIcon(const QIcon& icon, const QString& tip);
