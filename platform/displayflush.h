#pragma once

// Sends the requests queued for the display server now rather than when the event loop next
// runs: a window shown just before is then mapped by the window manager while this program
// goes on with other work. A no-op off X11.
void flushDisplayConnection();
