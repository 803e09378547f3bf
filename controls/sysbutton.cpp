#include "controls/sysbutton.h"

#include "controls/focuscues.h"
#include "controls/skin.h"

#include <QPainter>

CSysButton::CSysButton(QWidget* parent) : SkinnedButton(parent) {
    resize(14, 14);
}

void CSysButton::SetKind(int kind) {
    static const char* const names[][2] = {{"sys_close", "sys_close_hover"},
                                           {"sys_min", "sys_min_hover"},
                                           {"sys_help", "sys_help_hover"}};
    if (kind < 0 || kind > 2) {
        return;
    }
    m_kind = kind;
    // It draws no caption: screen readers get one. The owner says more where it can.
    static const char* const spoken[] = {"Close", "Minimize", "About"};
    setAccessibleName(QLatin1String(spoken[kind]));
    m_bmpNormal = skinImage(names[kind][0]);
    m_bmpHover = skinImage(names[kind][1]);
    update();
}

void CSysButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawCentred(painter, look().state() == ButtonState::Hover ? m_bmpHover : m_bmpNormal);
    if (FocusCues::marks(*this)) {
        // Light on the face's dark corners and on the title band.
        FocusCues::drawMark(painter, rect(), Qt::white);
    }
}
