/*
 * Shows the play position as right-aligned minutes and seconds on a filled strip and gives the
 * same text to accessibility. SetPosition formats through positionText and repaints only when that
 * text changes; the colour setters store channels that paintEvent turns into colours through
 * skinColor.
 */
#include "playlist/postime.h"

#include "controls/accessibletext.h"
#include "controls/skin.h"

#include <QPainter>

CPosTime::CPosTime(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PosTime"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    exposeAsStaticText(*this);
    setAccessibleDescription(QStringLiteral("Play position"));
}

void CPosTime::SetPosition(float ms) {
    QString text = positionText(ms);
    // Fed every second and on every repaint of the clock face: repaint only on a change.
    if (text == m_sText) {
        return;
    }
    m_sText = std::move(text);
    setAccessibleName(m_sText);
    update();
}

void CPosTime::SetTextColour(qint32 r, qint32 g, qint32 b) {
    m_text = {r, g, b};
    update();
}

void CPosTime::SetBackgroundColour(qint32 r, qint32 g, qint32 b) {
    m_background = {r, g, b};
    update();
}

void CPosTime::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const QColor background = skinColor(m_background.r, m_background.g, m_background.b);
    // The strip and the text box are 20 pixels high, whatever the widget's height.
    drawGdiRectangle(painter, 0, 0, w, 20, background, background);
    painter.setFont(font());
    painter.setPen(skinColor(m_text.r, m_text.g, m_text.b));
    painter.drawText(QRect(0, 0, w, 20), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     m_sText);
}
