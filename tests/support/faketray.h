#pragma once

#include "platform/trayicon.h"

#include <QStringList>

// A notification area the test owns: it can be missing, and the test clicks the icon.
class FakeTray final : public TrayIcon {
public:
    explicit FakeTray(bool available = true) : m_available(available) {}
    bool isAvailable() const override { return m_available; }
    void add() override { m_shown = true; }
    void remove() override { m_shown = false; }
    bool isShown() const override { return m_shown; }
    void leftClick() { activated(); }
    // A panel starting or ending.
    void setAvailable(bool available) {
        m_available = available;
        changed(available ? TrayChange::Appeared : TrayChange::Lost);
    }
    int menuRefreshes() const { return m_refreshes; }
    void refreshMenu() override { ++m_refreshes; }
    // What the menu would show now: texts, with "[x]"/"[ ]" for check items and "(off)" for
    // disabled ones.
    QStringList menu() const {
        QStringList shown;
        for (const TrayMenuItem& item : menuItems()) {
            QString text = item.text;
            if (item.checked) {
                text = (item.checked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + text;
            }
            if (item.enabled && !item.enabled()) {
                text += QStringLiteral(" (off)");
            }
            shown << text;
        }
        return shown;
    }
    // Picks an item as a user would: false where it is missing or disabled.
    bool choose(const QString& text) {
        for (const TrayMenuItem& item : menuItems()) {
            if (item.text == text && (!item.enabled || item.enabled())) {
                item.run();
                return true;
            }
        }
        return false;
    }

private:
    bool m_available;
    bool m_shown = false;
    int m_refreshes = 0;
};
