#include "platform/x11/startstate.h"

#include "platform/x11/x11connection.h"

#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// ICCCM WM_HINTS: flags, input, initial_state, icon pixmap, icon window, icon x and y, icon
// mask, window group.
constexpr std::uint32_t kStateHint = 1u << 1;
constexpr std::uint32_t kNormalState = 1;
constexpr std::uint32_t kHintFields = 9;
}  // namespace

void clearIconicStartState(QWidget& window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window.testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS,
                                                XCB_ATOM_WM_HINTS, 0, kHintFields),
                               nullptr),
        &std::free);
    std::array<std::uint32_t, kHintFields> hints{};
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_WM_HINTS) {
        const auto count = std::min<std::uint32_t>(
            kHintFields,
            static_cast<std::uint32_t>(xcb_get_property_value_length(reply.get())) / 4);
        std::memcpy(hints.data(), xcb_get_property_value(reply.get()), count * 4);
    }
    if ((hints[0] & kStateHint) && hints[2] == kNormalState) {
        return;
    }
    hints[0] |= kStateHint;
    hints[2] = kNormalState;
    // The same connection Qt maps the window on, so the window manager reads the new hints
    // when it handles that map request.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                        32, kHintFields, hints.data());
    xcb_flush(connection);
}
