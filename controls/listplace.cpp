/*
 * Puts the rectangle below the main window, and keeps it there whenever no valid screen area is
 * given.
 */
#include "controls/listplace.h"

#include <algorithm>

QRect listWindowPlace(const QRect& main, int width, int height, const QRect& screen) {
    QRect place(main.x(), main.y() + main.height() + 2, width, height);
    if (!screen.isValid() || place.bottom() <= screen.bottom()) {
        return place;
    }
    place.moveTop(std::max(main.y() - 2 - height, screen.top()));
    return place;
}
