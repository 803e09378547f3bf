/*
 * A single application-wide event filter decides whether keyboard focus marks are drawn: a
 * focus-moving key press turns them on, a mouse press or double-click turns them off, and each
 * change repaints the focus widget so the mark appears or vanishes at once. Widgets ask marks() or
 * shown() while painting and draw the frame with drawMark(). The filter only sees input once
 * instance() has been called, which the skinned controls do in their constructors.
 */
#include "controls/focuscues.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace {

bool movesFocus(int key) {
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
    }
}

// An item view paints its rows on its viewport, so updating the view alone would leave a row's
// mark as it was.
void repaintFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        return;
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(focus)) {
        view->viewport()->update();
    }
    focus->update();
}

}  // namespace

FocusCues::FocusCues() {
    qApp->installEventFilter(this);
}

FocusCues& FocusCues::instance() {
    // Parented to the application, so it goes with it.
    static FocusCues* cues = [] {
        auto* made = new FocusCues;
        made->setParent(qApp);
        return made;
    }();
    return *cues;
}

bool FocusCues::marks(const QWidget& widget) {
    return widget.hasFocus() && instance().shown();
}

void FocusCues::drawMark(QPainter& painter, const QRect& rect, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1, Qt::DotLine));
    // A stroked rectangle covers its size plus the pen width, so taking one pixel off the right
    // and bottom keeps the whole frame inside rect.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void FocusCues::setShown(bool shown) {
    if (shown != m_shown) {
        m_shown = shown;
        repaintFocus();
    }
}

bool FocusCues::eventFilter(QObject* watched, QEvent* event) {
    // Only what reaches a widget counts: each input event also passes its window first.
    if (watched->isWidgetType()) {
        if (event->type() == QEvent::KeyPress &&
            movesFocus(static_cast<QKeyEvent*>(event)->key())) {
            setShown(true);
        } else if (event->type() == QEvent::MouseButtonPress ||
                   event->type() == QEvent::MouseButtonDblClick) {
            setShown(false);
        }
    }
    // The base class returns false, so every event still reaches its target; the filter only
    // observes.
    return QObject::eventFilter(watched, event);
}
