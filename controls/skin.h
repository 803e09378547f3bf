#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>

class QPainter;

// A colour from 32-bit components: `minus` is taken off each before only the low 8 bits
// are kept, so shades of dark colours wrap to light ones.
inline QColor skinColor(qint32 r, qint32 g, qint32 b, qint32 minus = 0) {
    return QColor((r - minus) & 0xFF, (g - minus) & 0xFF, (b - minus) & 0xFF);
}

inline constexpr QRgb kTitleGrey = 0xFF565656;  // RGB(86, 86, 86)

// A rectangle as the Windows GDI draws it from (l, t) to (r, b): outline in `pen` on
// l..r-1 by t..b-1, inside filled with `fill`.
void drawGdiRectangle(QPainter& painter, int l, int t, int r, int b, const QColor& pen,
                      const QColor& fill);

// The skin shared by the main window and both list windows: the background, the grey title
// band and the accent bar at the bottom, each outlined in accent - 10, and a one-pixel frame
// in background - 25.
void paintPanel(QPainter& painter, int width, int height, const QColor& background,
                const QColor& accent, const QColor& accentOutline, const QColor& frame);

// Images built into the program; a missing one gives a null pixmap. On screens above 100 %
// the pixmap is the 2x image with a device pixel ratio of 2: lay it out by its
// deviceIndependentSize(), never by size().
QPixmap skinImage(const char* name);
