#pragma once

#include "platform/trayicon.h"

// A notification area the test owns: it can be missing, and the test clicks the icon.
class FakeTray final : public TrayIcon {
public:
    explicit FakeTray(bool available = true) : m_available(available) {}
    bool isAvailable() const override { return m_available; }
    void add() override { m_shown = true; }
    void remove() override { m_shown = false; }
    bool isShown() const override { return m_shown; }
    void leftClick() { activated(); }

private:
    bool m_available;
    bool m_shown = false;
};
