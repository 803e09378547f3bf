/*
 * Tells whether X11 reports a top-level window as wholly covered by others. It adds
 * VisibilityChange to the events this client gets on the widget's native window, then reads
 * VisibilityNotify from Qt's native event stream and emits coveredChanged only when the
 * fully-obscured state flips. m_watched holds the native window asked for; it stays 0 off X11 or
 * until the widget is created, and the native filter ignores everything until it is set. Show and
 * WinIdChange ask again, since a newly made native window starts without the added event.
 */
#include "platform/x11/windowcoverage.h"

#include "platform/x11/x11connection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

WindowCoverage::WindowCoverage(QWidget& window) : m_window(window) {
    if (!x11Connection()) {
        return;
    }
    m_window.installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
    watchNativeWindow();
}

WindowCoverage::~WindowCoverage() {
    // The application object may already be destroyed when this object goes, so the filter is
    // removed only if it still exists.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
    }
}

bool WindowCoverage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window &&
        (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)) {
        watchNativeWindow();
    }
    return false;
}

void WindowCoverage::watchNativeWindow() {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !m_window.testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    const auto window = static_cast<xcb_window_t>(m_window.winId());
    // Each Show would otherwise cost a server round trip for a window already asked for.
    if (window == m_watched) {
        return;
    }
    // Qt chose the window's events when it made it: keep them all and add this one.
    const xcb_get_window_attributes_cookie_t cookie = xcb_get_window_attributes(connection, window);
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(connection, cookie, nullptr);
    if (!reply) {
        return;
    }
    const uint32_t mask = reply->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    std::free(reply);
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    m_watched = window;
    // A new native window reads as uncovered until the server says otherwise; if the old one was
    // covered, this emits false.
    setCovered(false);
}

bool WindowCoverage::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (m_watched == 0 || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks an event sent by another client with SendEvent; masking it lets such an
    // event count the same.
    if ((event->response_type & ~0x80) != XCB_VISIBILITY_NOTIFY) {
        return false;
    }
    const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
    if (visibility->window == m_watched) {
        // Only fully obscured reads as covered: partly obscured or unobscured reads as not
        // covered.
        setCovered(visibility->state == XCB_VISIBILITY_FULLY_OBSCURED);
    }
    return false;  // Qt and other filters may want it too
}

void WindowCoverage::setCovered(bool covered) {
    // The server may repeat a state; only a change is emitted.
    if (covered == m_covered) {
        return;
    }
    m_covered = covered;
    Q_EMIT coveredChanged(covered);
}
