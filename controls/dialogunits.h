#pragma once

#include <QRect>

// Dialog units of the 8-point dialog font to pixels, rounded to nearest as MulDiv rounds.
constexpr int duX(int du) {
    return (du * 6 + 2) / 4;
}
constexpr int duY(int du) {
    return (du * 13 + 4) / 8;
}
constexpr QRect duRect(int x, int y, int w, int h) {
    return QRect(duX(x), duY(y), duX(w), duY(h));
}
