/*
 * Tells whether a compositor runs. Any Wayland platform counts as composited; on X11 it asks the
 * server over xcb whether the _NET_WM_CM_S selection of the program's screen has an owner. Each
 * reply is released through ReplyPtr.
 */
#include "platform/compositing.h"
#include "platform/x11connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// xcb returns replies allocated with malloc, so std::free releases them.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

bool x11SelectionOwned(xcb_connection_t* connection, const QByteArray& name) {
    // only_if_exists is 1, so this lookup never creates the atom.
    const ReplyPtr<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, name.size(), name.constData()), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return false;  // nobody ever named it, so nobody owns it
    }
    const ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    // A failed request gives a null reply, which counts as no owner.
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// The screen of the display the program is on, as DISPLAY names it (":0.1" is screen 1).
int screenNumber() {
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    // The dot is looked for after the last colon, so dots in a host name are skipped: "a.b:0"
    // gives 0, and "host:10.2" gives 2.
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    return dot < 0 ? 0 : std::atoi(display.constData() + dot + 1);
}

}  // namespace

bool compositingManagerRunning() {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return true;
    }
    // Without an X11 connection, the answer is no compositor.
    xcb_connection_t* connection = x11Connection();
    return connection && x11SelectionOwned(connection, QByteArrayLiteral("_NET_WM_CM_S") +
                                                           QByteArray::number(screenNumber()));
}
