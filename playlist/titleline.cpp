/*
 * Draws the ticker's title line and keeps it as one image for each pulse colour. setLine measures,
 * at the line's dpi, the part of the box the text can reach, and drops the old images when the
 * line changes. image then paints that area once per colour over the background through
 * drawTitleLine and keeps it under the colour's RGB value. setLine must come before image, which
 * draws into the measured area.
 */
#include "playlist/titleline.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
}

void drawTitleLine(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                   const QColor& colour) {
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, kFlags, text);
    painter.restore();
}

void TitleLineCache::setLine(const Line& line) {
    // The null test lets a first line equal to a default Line still be measured.
    if (line == m_line && !m_area.isNull()) {
        return;
    }
    m_line = line;
    m_images.clear();
    const QRect box(QPoint(0, 0), line.box);
    // Laid out as drawText lays it out, widened by half a line each side for glyphs that
    // reach past their advance.
    QImage probe(1, 1, QImage::Format_RGB32);
    // Metrics taken at the line's own dpi, so the area matches what image later paints: 96 dpi
    // gives 96 / 0.0254 ≈ 3779.5, rounded to 3780 dots per metre.
    probe.setDotsPerMeterX(qRound(line.dpi / 0.0254));
    probe.setDotsPerMeterY(qRound(line.dpi / 0.0254));
    const QFontMetrics metrics(line.font, &probe);
    // A font 20 pixels high gives a margin of 11 pixels on each side.
    const int margin = metrics.height() / 2 + 1;
    const QRect text = metrics.boundingRect(box, kFlags, line.text);
    m_area = QRect(text.left() - margin, 0, text.width() + 2 * margin, box.height()) & box;
    if (m_area.isNull()) {
        m_area = QRect(0, 0, 1, 1);  // an empty text: one pixel of background
    }
}

const QImage& TitleLineCache::image(const QColor& colour) {
    // Colours that differ only in alpha give the same key and share an image.
    const QRgb key = colour.rgb();
    auto found = m_images.constFind(key);
    if (found != m_images.constEnd()) {
        return *found;
    }
    if (m_images.size() >= kMaxImages) {
        m_images.clear();
    }
    // The size is in device pixels: an area of 100 by 20 at a ratio of 1.5 gives 150 by 30.
    QImage image(m_area.size() * m_line.ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(m_line.ratio);
    image.setDotsPerMeterX(qRound(m_line.dpi / 0.0254));
    image.setDotsPerMeterY(qRound(m_line.dpi / 0.0254));
    image.fill(m_line.background);
    QPainter painter(&image);
    // Shifts the full box so that the area's top-left corner lands on the image's origin.
    painter.translate(-m_area.topLeft());
    drawTitleLine(painter, QRect(QPoint(0, 0), m_line.box), m_line.text, m_line.font, colour);
    painter.end();
    return *m_images.insert(key, image);
}
