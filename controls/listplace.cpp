#include "controls/listplace.h"

QRect listWindowPlace(const QRect& main, int width, int height, const QRect& screen) {
    QRect place(main.x(), main.y() + main.height() + 2, width, height);
    if (!screen.isValid() || place.bottom() <= screen.bottom()) {
        return place;
    }
    const int above = main.y() - 2 - height;
    if (above >= screen.top()) {
        place.moveTop(above);
    } else {
        place.moveBottom(screen.bottom());
    }
    return place;
}
