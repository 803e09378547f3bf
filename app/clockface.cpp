// Painting of the main window: the skin first, then the clock face over it.
#include "app/clockdlg.h"
#include "controls/skin.h"

#include <QPainter>

// Paints the skin panel first, then the am/pm and the date in the status font, and the time in the
// clock font last, so the time lies over any text it overlaps.
void CClockDlg::paintEvent(QPaintEvent*) {
    const Colours& s = m_colours;
    const int w = width();
    const int h = height();
    QPainter painter(this);
    paintPanel(painter, w, h, skinColor(s.BK_R, s.BK_G, s.BK_B), skinColor(s.AC_R, s.AC_G, s.AC_B),
               skinColor(s.AC_R, s.AC_G, s.AC_B, 10), skinColor(s.BK_R, s.BK_G, s.BK_B, 25));

    painter.setFont(m_hStatusFont);
    painter.setPen(skinColor(s.TC_R, s.TC_G, s.TC_B));
    const int single = Qt::TextSingleLine | Qt::AlignTop;
    // A QRect made from two corners includes both, so this box is 15 by 15 pixels, x 10..24 and y
    // 35..49.
    painter.drawText(QRect(QPoint(10, 35), QPoint(24, 49)), single | Qt::AlignLeft, m_face.amPm);
    // The date ends at x w-11: on a 300-pixel-wide window its box runs from x 210 to 289.
    painter.drawText(QRect(QPoint(w - 90, 35), QPoint(w - 11, 49)), single | Qt::AlignRight,
                     m_face.date);
    painter.setFont(m_fontClock);
    painter.setPen(skinColor(s.CC_R, s.CC_G, s.CC_B));
    painter.drawText(QRect(QPoint(0, kFaceTop), QPoint(w - 1, 159)), single | Qt::AlignHCenter,
                     m_face.time);
}
