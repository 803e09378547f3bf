#include "controls/skin.h"

#include <QHash>
#include <QImageReader>
#include <QPainter>

void drawGdiRectangle(QPainter& painter, int l, int t, int r, int b, const QColor& pen,
                      const QColor& fill) {
    if (r <= l || b <= t) {
        return;
    }
    painter.fillRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), fill);
    painter.setPen(QPen(pen, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(l, t, r - l - 1, b - t - 1);
}

void paintPanel(QPainter& painter, int width, int height, const QColor& background,
                const QColor& accent, const QColor& accentOutline, const QColor& frame) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(0, 0, width, height, background);
    drawGdiRectangle(painter, 0, 0, width, 19, accentOutline, QColor(kTitleGrey));
    drawGdiRectangle(painter, 0, height - 40, width, height, accentOutline, accent);
    painter.setPen(QPen(frame, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, width - 1, height - 1);
}

QPixmap skinImage(const char* name) {
    // Pixmaps are shared implicitly, so every button of a kind uses one copy.
    static QHash<QByteArray, QPixmap> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        // Read as PNG outright: left to detect the format, the reader loads every image
        // format plugin to ask it first, which costs more than all the images together.
        QImageReader reader(QStringLiteral(":/images/%1.png").arg(QLatin1String(name)), "png");
        reader.setAutoDetectImageFormat(false);
        it = cache.insert(name, QPixmap::fromImage(reader.read()));
    }
    return *it;
}
