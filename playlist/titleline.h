#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

// The ticker's line of text as it is drawn into its box: centred, on one line, in `colour`,
// cut off at the box.
void drawTitleLine(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                   const QColor& colour);

// The ticker's line drawn once for each pulse colour, over the background, so that a frame
// only copies an image to where the motion has put the box. The line only moves by whole
// pixels, so a copy is the very image drawing the line there would give.
class TitleLineCache {
public:
    struct Line {
        QString text;
        QFont font;
        QSize box;
        QColor background;
        qreal dpi = 96;
        qreal ratio = 1;

        bool operator==(const Line&) const = default;
    };

    // A line that differs from the last one drops the images drawn for that one.
    void setLine(const Line& line);
    // The part of a box at (0, 0) that the text can draw into; the rest is background.
    QRect area() const { return m_area; }
    // The area drawn in `colour`.
    const QImage& image(const QColor& colour);

    // Above this many colours the cache starts again: a pulse that wraps through every
    // shade would otherwise keep hundreds of images.
    static constexpr int kMaxImages = 128;

private:
    Line m_line;
    QRect m_area;
    QHash<QRgb, QImage> m_images;
};
