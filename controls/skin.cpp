#include "controls/skin.h"

#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>

void drawGdiRectangle(QPainter& painter, int l, int t, int r, int b, const QColor& pen,
                      const QColor& fill) {
    if (r <= l || b <= t) {
        return;
    }
    painter.fillRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), fill);
    if (pen == fill) {
        return;  // the fill already covers the outline's pixels; stroking costs many times more
    }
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

namespace {

QPixmap readSkinImage(const QString& fileName) {
    // Read as PNG outright: left to detect the format, the reader loads every image format
    // plugin to ask it first, which costs more than all the images together.
    QImageReader reader(QStringLiteral(":/images/%1.png").arg(fileName), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QPixmap readSkinImage(const char* name, bool sharp) {
    if (sharp) {
        // The reader gives an "@2x" file a device pixel ratio of 2, so it covers the same
        // logical size as the 1x one. Where that is switched off
        // (QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING) it would cover twice the size: use 1x then.
        QPixmap pixmap = readSkinImage(QLatin1String(name) + QLatin1String("@2x"));
        if (!pixmap.isNull() && pixmap.devicePixelRatio() == 2.0) {
            return pixmap;
        }
    }
    return readSkinImage(QLatin1String(name));
}

}  // namespace

QPixmap skinImage(const char* name) {
    // Pixmaps are shared implicitly, so every button of a kind uses one copy.
    static QHash<QByteArray, QPixmap> cache;
    // Any screen above 100 % gets the 2x images: drawn down from 2x looks better than
    // stretched up from 1x at every scale in between.
    const bool sharp = qGuiApp->devicePixelRatio() > 1.0;
    QByteArray key(name);
    if (sharp) {
        key += "@2x";
    }
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.insert(key, readSkinImage(name, sharp));
    }
    return *it;
}
