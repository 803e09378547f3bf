#pragma once

#include "platform/traywatch.h"

// The XEmbed tray of X11: the owner of the selection _NET_SYSTEM_TRAY_S<screen>, followed
// through the XFixes extension. Never present off X11.
class XEmbedTrayWatch final : public TrayWatch {
    Q_OBJECT
public:
    explicit XEmbedTrayWatch(QObject* parent = nullptr);
    ~XEmbedTrayWatch() override;

private:
    class Filter;
    Filter* m_filter = nullptr;
};
