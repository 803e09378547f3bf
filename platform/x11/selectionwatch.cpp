/*
 * Tracks whether the X selection named by a prefix plus the screen number has an owner, reporting
 * each change to a callback. The constructor asks XFixes for owner-change events on the root
 * window, and a native event filter on Qt's connection picks them out and passes them to
 * setOwned(). Without XFixes, the owner is read once and never updated. Without a connection or an
 * atom, nothing is asked.
 */
#include "platform/x11/selectionwatch.h"

#include "platform/x11/x11connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// The screen of the display the program is on, as DISPLAY names it (":0.1" is screen 1).
int screenNumber() {
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    // Searching only from the last colon skips dots in a host name: "host.lan:0" gives 0,
    // "localhost:10.2" gives 2, and an unset DISPLAY gives 0.
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    return dot < 0 ? 0 : std::atoi(display.constData() + dot + 1);
}

xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name) {
    // The atom is created if it does not exist yet; a failed request yields XCB_ATOM_NONE.
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool isOwnedNow(xcb_connection_t* connection, xcb_atom_t selection) {
    const ReplyPtr<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr),
        &std::free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

// Returns XCB_WINDOW_NONE when the display has fewer screens than the number asks for.
xcb_window_t rootOf(xcb_connection_t* connection, int screen) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem > 0 && i < screen; ++i) {
        xcb_screen_next(&it);
    }
    return it.rem > 0 ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

}  // namespace

// The selection's events arrive on the connection the windows share.
class SelectionWatch::Filter final : public QAbstractNativeEventFilter {
public:
    Filter(SelectionWatch& watch, xcb_atom_t selection, uint8_t firstEvent)
        : m_watch(watch),
          m_selection(selection),
          m_notify(firstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Filter() override {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent by another client, so it is masked off. XFixes event codes
        // start at the extension's first_event.
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == m_notify) {
            const auto* notify =
                reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
            if (notify->selection == m_selection) {
                m_watch.setOwned(notify->owner != XCB_WINDOW_NONE);
            }
        }
        // Returning false lets Qt see every event too.
        return false;  // Qt follows selections of its own
    }

private:
    SelectionWatch& m_watch;
    xcb_atom_t m_selection;
    uint8_t m_notify;
};

SelectionWatch::SelectionWatch(const QByteArray& prefix, std::function<void(bool)> changed)
    : m_changed(std::move(changed)) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return;
    }
    const int screen = screenNumber();
    const xcb_atom_t selection = internAtom(connection, prefix + QByteArray::number(screen));
    if (selection == XCB_ATOM_NONE) {
        return;
    }
    const xcb_window_t root = rootOf(connection, screen);
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (root != XCB_WINDOW_NONE && xfixes && xfixes->present) {
        // XFixes requires a version query before any other request of the extension; the reply
        // itself is not needed.
        std::free(xcb_xfixes_query_version_reply(
            connection,
            xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION,
                                     XCB_XFIXES_MINOR_VERSION),
            nullptr));
        m_filter = std::make_unique<Filter>(*this, selection, xfixes->first_event);
        xcb_xfixes_select_selection_input(
            connection, root, selection,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    }
    // Asked after the events were asked for, so no change falls between the two.
    m_owned = isOwnedNow(connection, selection);
}

SelectionWatch::~SelectionWatch() = default;

// The callback runs only on a real change, so repeated events for the same owner state are silent.
void SelectionWatch::setOwned(bool owned) {
    if (owned != m_owned) {
        m_owned = owned;
        m_changed(owned);
    }
}
