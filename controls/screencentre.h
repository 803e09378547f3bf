#pragma once

class QWidget;

// Places a dialog in the middle of the work area of its parent's screen (else the primary
// one), the way a template that asks to be centred opens: not over its parent, which may
// sit at an edge of the screen.
void centreOnScreen(QWidget& dialog);
