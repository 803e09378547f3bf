#pragma once

#include "platform/traywatch.h"

#include <memory>

class SelectionWatch;

// The XEmbed tray of X11: the owner of the selection _NET_SYSTEM_TRAY_S<screen>, followed
// through the XFixes extension. Never present off X11.
class XEmbedTrayWatch final : public TrayWatch {
    Q_OBJECT
public:
    explicit XEmbedTrayWatch(QObject* parent = nullptr);
    ~XEmbedTrayWatch() override;

private:
    std::unique_ptr<SelectionWatch> m_selection;
};
