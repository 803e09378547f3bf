#include "platform/trayicon.h"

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
        m_tray->show();
    }

    void remove() override { m_tray.reset(); }
    bool isShown() const override { return m_tray != nullptr; }

private:
    QIcon m_icon;
    QString m_tip;
    std::unique_ptr<QSystemTrayIcon> m_tray;
};

}  // namespace

std::unique_ptr<TrayIcon> makeSystemTrayIcon(const QIcon& icon, const QString& tip) {
    return std::make_unique<SystemTrayIcon>(icon, tip);
}
