#pragma once

struct xcb_connection_t;

// The connection to the X server the windows are on; null off X11.
xcb_connection_t* x11Connection();

// Sends the requests queued for the display server now rather than when the event loop next
// runs: a window shown just before is then mapped by the window manager while this program
// goes on with other work. A no-op off X11.
void flushDisplayConnection();
