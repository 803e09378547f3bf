/*
 * Tells whether window alpha is composited, from one shared instance made on first use. On Wayland
 * it is always true and nothing is watched. On X11 it follows whether _NET_WM_CM_S plus the screen
 * number has an owner, and emits runningChanged only when that changes.
 */
#include "platform/x11/compositing.h"

#include "platform/x11/selectionwatch.h"

#include <QGuiApplication>

namespace {

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

CompositingWatch& CompositingWatch::instance() {
    static CompositingWatch watch;
    return watch;
}

CompositingWatch::CompositingWatch() {
    // No selection exists to watch here, so the state is fixed at true.
    if (onWayland()) {
        m_running = true;
        return;
    }
    m_selection = std::make_unique<SelectionWatch>(QByteArrayLiteral("_NET_WM_CM_S"),
                                                   [this](bool owned) { setRunning(owned); });
    m_running = m_selection->isOwned();
}

CompositingWatch::~CompositingWatch() = default;

void CompositingWatch::setRunning(bool running) {
    if (running != m_running) {
        m_running = running;
        Q_EMIT runningChanged(running);
    }
}
