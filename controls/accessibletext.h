#pragma once

class QWidget;

// Shows a widget that paints a text of its own (the clock face, the title, the position) to
// screen readers as a static text whose name is that text. Call before the widget is shown.
void exposeAsStaticText(QWidget& widget);
