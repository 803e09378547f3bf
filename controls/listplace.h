#pragma once

#include <QRect>

// Where a list window of `height` goes for a main window whose outer rectangle is `main`
// and whose client area is `width` wide: 2 pixels below it, as wide as its client area. When
// that would leave the screen's usable area `screen` (large text, a small screen), the
// window opens 2 pixels above the main window instead; when it fits neither way, it is moved
// up just enough for its buttons, along its bottom edge, to stay on the screen.
QRect listWindowPlace(const QRect& main, int width, int height, const QRect& screen);
