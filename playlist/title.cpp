#include "playlist/title.h"

#include "controls/accessibletext.h"
#include "controls/skin.h"
#include "settings/defaults.h"

#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

namespace {
// Each frame drawn, for whoever checks that a window out of sight draws none.
Q_LOGGING_CATEGORY(lcFrames, "tivora.ticker.frames", QtWarningMsg)
}  // namespace

CTitle::CTitle(QWidget* parent) : QWidget(parent), m_timer(this) {
    setObjectName(QStringLiteral("Title"));
    // The background rectangle covers the whole widget, so nothing below needs repainting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    exposeAsStaticText(*this);
    setAccessibleDescription(QStringLiteral("Now playing"));
    // Until the main window hands over its colours: the default ones, the text at rest.
    m_motion.setTarget(kDefaultText);
    m_motion.setBackground(kDefaultBackground);
    m_motion.setPulse(kDefaultBackground);
    updateReadable();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CTitle::advance);
}

void CTitle::SetText(const QString& text) {
    m_sText = text;
    setAccessibleName(text);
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
    updateReadable();
}

void CTitle::SetBackgroundColour(qint32 r, qint32 g, qint32 b) {
    m_motion.setBackground({r, g, b});
    updateReadable();
    update();
}

void CTitle::updateReadable() {
    const auto drawn = [](const Rgb32& c) { return Rgb{c.r & 0xFF, c.g & 0xFF, c.b & 0xFF}; };
    m_readable.setColours(drawn(m_motion.background()), drawn(m_motion.target()));
}

void CTitle::SetPulseColour(qint32 r, qint32 g, qint32 b) {
    m_motion.setPulse({r, g, b});
    update();
}

void CTitle::SetCovered(bool covered) {
    m_covered = covered;
    if (!covered && m_framesMissed) {
        m_framesMissed = false;
        update();
    }
}

bool CTitle::framesShow() const {
    if (m_covered || !isVisible()) {
        return false;
    }
    const QWidget* top = window();
    const QWindow* handle = top->windowHandle();
    return !top->isMinimized() && handle && handle->isExposed();
}

void CTitle::advance() {
    if (!framesShow()) {
        // Nothing would show: the motion goes on, and the first frame that shows again is
        // painted whole.
        m_motion.step();
        m_framesMissed = true;
        return;
    }
    const QRect before = textArea();
    const QColor colour = pulseColour();
    m_motion.step();
    if (m_framesMissed) {
        m_framesMissed = false;
        repaint();
        return;
    }
    const QRect after = textArea();
    if (after == before && pulseColour() == colour) {
        return;
    }
    // Painted at once: a posted update would wake the event loop a second time for every
    // one of the twenty frames a second. Only the text's old and new places are painted
    // and sent to the screen.
    repaint(before.united(after));
}

QColor CTitle::backgroundColour() const {
    const Rgb32& bk = m_motion.background();
    return skinColor(bk.r, bk.g, bk.b);
}

QColor CTitle::pulseColour() const {
    const Rgb drawn = m_readable.colourAt(m_motion.pulseProgress());
    return QColor(drawn.r, drawn.g, drawn.b);
}

QRect CTitle::box() const {
    return QRect(m_motion.xOffset() - 100, m_motion.yOffset(), width() + 200, 20);
}

bool CTitle::prepareCache() {
    const qreal ratio = devicePixelRatioF();
    if (ratio != qreal(qRound(ratio))) {
        return false;
    }
    m_cache.setLine(
        {m_sText, font(), box().size(), backgroundColour(), qreal(logicalDpiY()), ratio});
    return true;
}

QRect CTitle::textArea() {
    if (m_sText.isEmpty()) {
        return {};
    }
    if (!prepareCache()) {
        return rect();
    }
    return m_cache.area().translated(box().topLeft()) & rect();
}

void CTitle::paintEvent(QPaintEvent* event) {
    qCDebug(lcFrames, "ticker frame");
    QPainter painter(this);
    // The background's outline is in the background colour too, so a fill draws all of it.
    painter.fillRect(event->rect(), backgroundColour());
    if (m_sText.isEmpty()) {
        return;
    }
    if (!prepareCache()) {
        drawTitleLine(painter, box(), m_sText, font(), pulseColour());
        return;
    }
    const QRect area = m_cache.area().translated(box().topLeft());
    if (area.intersects(event->rect())) {
        painter.drawImage(area.topLeft(), m_cache.image(pulseColour()));
    }
}
