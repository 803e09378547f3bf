#pragma once

// Whether something composites the windows on the screen, so the alpha of their pixels shows:
// every Wayland compositor does, and on X11 the compositing manager owns _NET_WM_CM_S<n>.
bool compositingManagerRunning();
