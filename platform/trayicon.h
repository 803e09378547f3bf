#pragma once

#include <QIcon>
#include <QString>

#include <QList>

#include <functional>
#include <memory>

// One item of the icon's menu. Its state is asked for when the icon is made, whenever the owner
// says it may have changed, and each time the menu opens, so the menu is complete before any
// tray asks for it and tells how things stand.
struct TrayMenuItem {
    QString text;  // empty: a separator
    std::function<void()> run;
    std::function<bool()> enabled;  // unset: always enabled
    std::function<bool()> checked;  // unset: not a check item
};

// A notification area coming to the desktop, or one going away.
enum class TrayChange { Appeared, Lost };

// The notification-area icon. A left click brings the windows back; a right click opens the
// icon's menu.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    // False where the desktop has no notification area: then nothing could bring a hidden
    // window back, so the caller must not hide it. Once asked, the desktop is watched, and
    // the change handler hears of each area that comes or goes.
    virtual bool isAvailable() const = 0;
    virtual void add() = 0;
    virtual void remove() = 0;
    virtual bool isShown() const = 0;
    // The state of the menu's items may have changed.
    virtual void refreshMenu() {}

    void setActivationHandler(std::function<void()> handler) { m_onLeftClick = std::move(handler); }
    void setChangeHandler(std::function<void(TrayChange)> handler) {
        m_onChange = std::move(handler);
    }
    void setMenu(QList<TrayMenuItem> items) { m_menu = std::move(items); }
    const QList<TrayMenuItem>& menuItems() const { return m_menu; }

protected:
    void activated() {
        if (m_onLeftClick) {
            m_onLeftClick();
        }
    }
    void changed(TrayChange change) const {
        if (m_onChange) {
            m_onChange(change);
        }
    }

private:
    std::function<void()> m_onLeftClick;
    std::function<void(TrayChange)> m_onChange;
    QList<TrayMenuItem> m_menu;
};

// The desktop's own notification area, through Qt (StatusNotifierItem or XEmbed).
std::unique_ptr<TrayIcon> makeSystemTrayIcon(const QIcon& icon, const QString& tip);
