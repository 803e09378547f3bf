#include "platform/x11/x11connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

xcb_connection_t* x11Connection() {
    // Other platforms, the offscreen one among them, may answer for X11 without being on it.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void flushDisplayConnection() {
    if (xcb_connection_t* connection = x11Connection()) {
        xcb_flush(connection);
    }
}
