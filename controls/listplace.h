#pragma once

#include <QRect>

// Where a list window of `height` goes for a main window whose outer rectangle is `main`
// and whose client area is `width` wide: 2 pixels below it, as wide as its client area. When
// that would leave the screen's usable area `screen` (large text, a small screen), the
// window opens 2 pixels above the main window instead, moved down to the top of the screen
// where it does not fit there either: it may then cover the top of the main window, never
// the buttons along the bottom of either window.
QRect listWindowPlace(const QRect& main, int width, int height, const QRect& screen);
