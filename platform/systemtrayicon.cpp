#include "platform/trayicon.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace {

class SystemTrayIcon final : public TrayIcon {
public:
    SystemTrayIcon(const QIcon& icon, const QString& tip) : m_icon(icon), m_tip(tip) {}

    bool isAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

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
        QObject::connect(m_menu.get(), &QMenu::aboutToShow, [this] { fillMenu(); });
        m_tray->setContextMenu(m_menu.get());
        m_tray->show();
    }

    void remove() override {
        m_tray.reset();
        m_menu.reset();
    }
    bool isShown() const override { return m_tray != nullptr; }

private:
    void fillMenu() {
        m_menu->clear();
        for (const TrayMenuItem& item : menuItems()) {
            if (item.text.isEmpty()) {
                m_menu->addSeparator();
                continue;
            }
            QAction* action = m_menu->addAction(item.text);
            action->setEnabled(!item.enabled || item.enabled());
            action->setCheckable(bool(item.checked));
            action->setChecked(item.checked && item.checked());
            // Queued: an item may remove this icon, and with it the menu that is running.
            QObject::connect(
                action, &QAction::triggered, m_menu.get(), [run = item.run] { run(); },
                Qt::QueuedConnection);
        }
    }

    QIcon m_icon;
    QString m_tip;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QMenu> m_menu;
};

}  // namespace

std::unique_ptr<TrayIcon> makeSystemTrayIcon(const QIcon& icon, const QString& tip) {
    return std::make_unique<SystemTrayIcon>(icon, tip);
}
