/*
 * Reports the XEmbed tray as present while a SelectionWatch sees the screen's _NET_SYSTEM_TRAY_S
 * selection owned, including at construction.
 */
#include "platform/x11/xembedtraywatch.h"

#include "platform/x11/selectionwatch.h"

XEmbedTrayWatch::XEmbedTrayWatch(QObject* parent)
    : TrayWatch(parent),
      m_selection(std::make_unique<SelectionWatch>(QByteArrayLiteral("_NET_SYSTEM_TRAY_S"),
                                                   [this](bool owned) { setPresent(owned); })) {
    setPresent(m_selection->isOwned());
}

XEmbedTrayWatch::~XEmbedTrayWatch() = default;
