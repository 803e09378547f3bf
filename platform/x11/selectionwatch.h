#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

// Follows the owner of one of this screen's X11 selections (`prefix` with the screen's number,
// as "_NET_SYSTEM_TRAY_S0") through the XFixes extension, the owner's window destroyed and its
// client gone included, and tells `changed` whenever it comes or goes. Never owned off X11.
class SelectionWatch final {
public:
    SelectionWatch(const QByteArray& prefix, std::function<void(bool owned)> changed);
    ~SelectionWatch();
    SelectionWatch(const SelectionWatch&) = delete;
    SelectionWatch& operator=(const SelectionWatch&) = delete;

    bool isOwned() const { return m_owned; }

private:
    class Filter;
    void setOwned(bool owned);

    std::function<void(bool)> m_changed;
    std::unique_ptr<Filter> m_filter;
    bool m_owned = false;
};
