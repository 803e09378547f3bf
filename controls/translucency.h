#pragma once

#include <QtGlobal>

class QWidget;

// Makes a top-level window as opaque as `opacity` (1 to 255; only the low byte counts).
// Where a compositor shows the alpha of the window's pixels, the window and every child in it
// are painted with that alpha, as every compositor blends such pixels; the window-wide opacity
// hint is left to where nothing composites, as some compositors (mutter under XWayland) ignore
// the hint that was set before the window was mapped. A window made with alpha in its pixels
// follows a compositing manager that ends or starts later; one made without keeps the hint.
// The two-argument form asks CompositingWatch whether a compositor runs.
void setWindowTransparency(QWidget& window, qint32 opacity, bool composited);
void setWindowTransparency(QWidget& window, qint32 opacity);
