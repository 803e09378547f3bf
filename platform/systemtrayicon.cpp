#include "platform/dbus/statusnotifiertraywatch.h"
#include "platform/trayicon.h"
#include "platform/x11/xembedtraywatch.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace {

// Qt decides once, when its first icon is made, whether to show icons through a
// StatusNotifierItem host, and asks nothing more for the life of the process. So the desktop
// is watched here, and Qt's icon is made only once an area is there to show it.
class SystemTrayIcon final : public TrayIcon {
public:
    SystemTrayIcon(const QIcon& icon, const QString& tip) : m_icon(icon), m_tip(tip) {}

    bool isAvailable() const override {
        watch();
        return m_xembed->isPresent() || m_statusNotifier->isPresent();
    }

    void add() override {
        // Made anew each time, like the icon record it stands for, so a tray that restarted
        // meanwhile still gets it.
        m_tray = std::make_unique<QSystemTrayIcon>(m_icon);
        m_tray->setToolTip(m_tip);
        QObject::connect(m_tray.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (reason == QSystemTrayIcon::Trigger) {
                                 activated();
                             }
                         });
        m_menu = std::make_unique<QMenu>();
        fillMenu();
        QObject::connect(m_menu.get(), &QMenu::aboutToShow, [this] { refreshMenu(); });
        m_tray->setContextMenu(m_menu.get());
        m_tray->show();
    }

    void remove() override {
        m_tray.reset();
        m_menu.reset();
        m_actions.clear();
    }
    bool isShown() const override { return m_tray != nullptr; }

    void refreshMenu() override {
        const QList<TrayMenuItem>& items = menuItems();
        for (qsizetype i = 0; i < m_actions.size() && i < items.size(); ++i) {
            const TrayMenuItem& item = items[i];
            m_actions[i]->setEnabled(!item.enabled || item.enabled());
            m_actions[i]->setChecked(item.checked && item.checked());
        }
    }

private:
    // Started by the first question, which comes when the windows would first go out of sight.
    void watch() const {
        if (m_xembed) {
            return;
        }
        m_xembed = std::make_unique<XEmbedTrayWatch>();
        m_statusNotifier = std::make_unique<StatusNotifierTrayWatch>();
        for (TrayWatch* watch : {static_cast<TrayWatch*>(m_xembed.get()),
                                 static_cast<TrayWatch*>(m_statusNotifier.get())}) {
            QObject::connect(watch, &TrayWatch::presenceChanged, [this](bool present) {
                changed(present ? TrayChange::Appeared : TrayChange::Lost);
            });
        }
    }

    // Every item is there from the start: a StatusNotifierItem host reads the menu when it
    // likes, and one that reads it before it opens must find it whole.
    void fillMenu() {
        m_actions.clear();
        for (const TrayMenuItem& item : menuItems()) {
            QAction* action =
                item.text.isEmpty() ? m_menu->addSeparator() : m_menu->addAction(item.text);
            action->setCheckable(bool(item.checked));
            m_actions << action;
            if (item.run) {
                // Queued: an item may remove this icon, and with it the menu that is running.
                QObject::connect(
                    action, &QAction::triggered, m_menu.get(), [run = item.run] { run(); },
                    Qt::QueuedConnection);
            }
        }
        refreshMenu();
    }

    QIcon m_icon;
    QString m_tip;
    mutable std::unique_ptr<XEmbedTrayWatch> m_xembed;
    mutable std::unique_ptr<StatusNotifierTrayWatch> m_statusNotifier;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QMenu> m_menu;
    QList<QAction*> m_actions;  // one per item, separators included
};

}  // namespace

std::unique_ptr<TrayIcon> makeSystemTrayIcon(const QIcon& icon, const QString& tip) {
    return std::make_unique<SystemTrayIcon>(icon, tip);
}
