#include "platform/displayflush.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

void flushDisplayConnection() {
    // Other platforms, the offscreen one among them, may answer for X11 without being on it.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) {
        xcb_flush(connection);
    }
}
