#include "playlist/title.h"

#include "controls/skin.h"

#include <QPainter>

CTitle::CTitle(QWidget* parent) : QWidget(parent), m_timer(this) {
    setObjectName(QStringLiteral("Title"));
    // The background rectangle covers the whole widget, so nothing below needs repainting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Until the main window hands over its colours: the default ones, the text at rest.
    m_motion.setTarget({255, 255, 255});
    m_motion.setBackground({50, 50, 50});
    m_motion.setPulse({50, 50, 50});
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CTitle::onTick);
}

void CTitle::SetText(const QString& text) {
    m_sText = text;
    m_motion.reset();
    if (m_sText.isEmpty()) {
        m_timer.stop();
    } else {
        m_timer.start();
    }
    // Without this a stopped ticker would keep showing the old title until something else
    // repaints it.
    update();
}

void CTitle::SetTargetColour(qint32 r, qint32 g, qint32 b) {
    m_motion.setTarget({r, g, b});
}

void CTitle::SetBackgroundColour(qint32 r, qint32 g, qint32 b) {
    m_motion.setBackground({r, g, b});
    update();
}

void CTitle::SetPulseColour(qint32 r, qint32 g, qint32 b) {
    m_motion.setPulse({r, g, b});
    update();
}

void CTitle::onTick() {
    m_motion.step();
    // Painted at once: a posted update would wake the event loop a second time for every
    // one of the twenty frames a second.
    repaint();
}

void CTitle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const Rgb32& bk = m_motion.background();
    const QColor background = skinColor(bk.r, bk.g, bk.b);
    drawGdiRectangle(painter, 0, 0, w, 30, background, background);
    if (m_sText.isEmpty()) {
        return;
    }
    const Rgb32& pulse = m_motion.pulse();
    const int x = m_motion.xOffset();
    const int y = m_motion.yOffset();
    const QRect box(x - 100, y, w + 200, 20);
    painter.setFont(font());
    painter.setPen(skinColor(pulse.r, pulse.g, pulse.b));
    if (m_sText.contains(QLatin1Char('\n')) || m_sText.contains(QLatin1Char('\r')) ||
        m_sText.contains(QChar::LineSeparator)) {
        // Joined into one line by the layout; rare enough to be shaped each time.
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, m_sText);
        return;
    }
    if (m_staticText.text() != m_sText || m_staticFont != font()) {
        m_staticText.setText(m_sText);
        m_staticText.setTextFormat(Qt::PlainText);
        m_staticText.prepare(QTransform(), font());
        m_staticFont = font();
    }
    // Centred and cut off at the box, as a text drawn into it would be.
    painter.setClipRect(box, Qt::IntersectClip);
    const qreal left = box.x() + (box.width() - m_staticText.size().width()) / 2;
    painter.drawStaticText(QPointF(left, box.y()), m_staticText);
}
