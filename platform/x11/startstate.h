#pragma once

class QWidget;

// Makes the window manager map `window` in its normal state the next time it is shown.
//
// Minimising through Qt marks the window "start iconic" in its X11 hints. When the window
// manager restores it (a task bar, _NET_ACTIVE_WINDOW), Qt follows the new state but leaves
// that mark in place, so a later hide and show maps the window straight back into the
// minimised state, where nothing of the program can be seen. Call before showing a window
// that was hidden; a no-op off X11 and on a window not yet created.
void clearIconicStartState(QWidget& window);
