#pragma once

#include <QtGlobal>

// A colour as the settings hold it: three 32-bit components, of which only the low 8 bits
// count once the colour is drawn.
struct Rgb32 {
    qint32 r = 0, g = 0, b = 0;

    bool operator==(const Rgb32&) const = default;
};
