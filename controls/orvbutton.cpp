/*
 * SkinnedButton tracks hover and press itself through a ButtonState. A press sets the pressed
 * look, moves and enter update hover, a release reports whether to emit clicked, and a leave
 * resets the look unless the button is held. m_captured marks the time between a left press and
 * its release. COrvButton paints one of three skin faces by that state, shifts its text while
 * pressed and adds the focus mark.
 */
#include "controls/orvbutton.h"

#include "controls/focuscues.h"
#include "controls/skin.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

SkinnedButton::SkinnedButton(QWidget* parent) : QAbstractButton(parent) {
    setMouseTracking(true);
    // Tab focus only: clicking the button leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // Creates the application-wide focus filter before the first key press, so the mark can
    // appear.
    FocusCues::instance();
}

bool SkinnedButton::inside(const QPoint& pos) const {
    return ButtonState::IsInside(width(), height(), pos.x(), pos.y());
}

bool SkinnedButton::hitButton(const QPoint& pos) const {
    return inside(pos);
}

void SkinnedButton::mousePressEvent(QMouseEvent* event) {
    // Ignored events pass on to the parent, and other buttons leave the face unchanged.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_look.pressed();
    m_captured = true;
    update();
    event->accept();
}

void SkinnedButton::mouseMoveEvent(QMouseEvent* event) {
    if (m_look.mouseMoved(inside(event->position().toPoint()))) {
        update();
    }
    event->accept();
}

void SkinnedButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_captured = false;
    const bool click = m_look.released(inside(event->position().toPoint()));
    update();
    event->accept();
    if (click) {
        // The base class never sees the press or release, so the click is emitted here.
        Q_EMIT clicked(false);
    }
}

void SkinnedButton::enterEvent(QEnterEvent* event) {
    // A button shown under a mouse that stays still (Stop taking Play's place after a click)
    // gets no move, only this: it shows its hover face all the same.
    if (!m_captured && m_look.mouseMoved(inside(event->position().toPoint()))) {
        update();
    }
    QAbstractButton::enterEvent(event);
}

void SkinnedButton::leaveEvent(QEvent* event) {
    // While the button is held the mouse is captured and the leave comes with the release.
    if (!m_captured) {
        m_look.left();
        update();
    }
    QAbstractButton::leaveEvent(event);
}

void SkinnedButton::drawCentred(QPainter& painter, const QPixmap& face) const {
    if (face.isNull()) {
        return;
    }
    const QSize size = face.deviceIndependentSize().toSize();
    // Example: a 60-pixel face on the 72-pixel button starts at x 6; a 15-pixel face on its 20
    // rows starts at y 2.
    const int x = (width() - size.width()) / 2;
    const int y = (height() - size.height()) / 2;
    painter.drawPixmap(x, y, face);
}

COrvButton::COrvButton(const QString& text, QWidget* parent) : SkinnedButton(parent) {
    setText(text);
    resize(72, 20);
}

void COrvButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    static const char* const faces[] = {"button_normal", "button_hover", "button_pressed"};
    const int state = look().state();
    // A state outside 0..2 falls back to the normal face instead of indexing past the array.
    drawCentred(painter, skinImage(faces[state >= 0 && state <= 2 ? state : 0]));
    QRect textRect = rect();
    if (state == ButtonState::Pressed) {
        // Only the top-left moves, so the centred text shifts one pixel right and down while the
        // button is held.
        textRect.setTopLeft(QPoint(2, 2));
    }
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text());
    if (FocusCues::marks(*this)) {
        FocusCues::drawMark(painter, rect().adjusted(3, 3, -3, -3),
                            palette().color(QPalette::ButtonText));
    }
}
