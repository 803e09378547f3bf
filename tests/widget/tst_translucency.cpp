#include "controls/translucency.h"

#include <QAccessible>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <cstdlib>

// A window with a child that paints itself opaque, as the clock's windows have.
struct Window {
    QWidget top;
    QWidget child{&top};

    Window() {
        top.resize(60, 40);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(50, 50, 50));
        top.setPalette(palette);
        child.setGeometry(30, 0, 30, 40);
        child.setAutoFillBackground(true);
        palette.setColor(QPalette::Window, QColor(86, 86, 86));
        child.setPalette(palette);
    }
};

// What the window puts in a buffer with an alpha channel, as a compositor gets it (grab()
// gives a window that fills its background a buffer without one).
QImage rendered(QWidget& window) {
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    window.render(&image);
    return image.convertToFormat(QImage::Format_ARGB32);
}

class TestTranslucency : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void composedWindowPaintsItsAlphaIntoEveryPixel() {
        Window window;
        setWindowTransparency(window.top, 0x1C8, true);  // only the low byte counts: 200
        QCOMPARE(window.top.windowOpacity(), 1.0);
        const QImage image = rendered(window.top);
        for (const QPoint spot : {QPoint(5, 20), QPoint(45, 20)}) {
            QCOMPARE(qAlpha(image.pixel(spot)), 200);
        }
        // The colours stay as opaque ones, up to the rounding of premultiplied alpha.
        QVERIFY(std::abs(qRed(image.pixel(5, 20)) - 50) <= 1);
        QVERIFY(std::abs(qRed(image.pixel(45, 20)) - 86) <= 1);

        // A later change, and a child added later, get the new alpha too, once only.
        setWindowTransparency(window.top, 100, true);
        auto* late = new QWidget(&window.top);
        late->setGeometry(0, 30, 10, 10);
        late->setAutoFillBackground(true);
        late->show();
        const QImage again = rendered(window.top);
        for (const QPoint spot : {QPoint(5, 20), QPoint(45, 20), QPoint(5, 35)}) {
            QCOMPARE(qAlpha(again.pixel(spot)), 100);
        }

        // The compositor gone, the pixels are opaque and the hint carries the opacity.
        setWindowTransparency(window.top, 100, false);
        QCOMPARE(qAlpha(rendered(window.top).pixel(45, 20)), 255);
        QCOMPARE(window.top.windowOpacity(), 100 / 255.0);
    }

    void theLayerIsNothingToAScreenReader() {
        Window window;
        setWindowTransparency(window.top, 200, true);
        window.top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.top));
        auto* layer = window.top.findChild<QWidget*>(QStringLiteral("alphaLayer"));
        QVERIFY(layer);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(layer);
        QVERIFY(accessible);
        QVERIFY(accessible->state().invisible);
        QCOMPARE(accessible->role(), QAccessible::Whitespace);
        // The window's own children show as they did.
        QVERIFY(!QAccessible::queryAccessibleInterface(&window.child)->state().invisible);
    }

    void withoutCompositorOrOnceShownTheWindowOpacityIsUsed() {
        Window plain;
        setWindowTransparency(plain.top, 128, false);
        QCOMPARE(plain.top.windowOpacity(), 128 / 255.0);
        QCOMPARE(qAlpha(rendered(plain.top).pixel(5, 20)), 255);

        // A window already made has no alpha in its pixels: it keeps the hint.
        Window shown;
        shown.top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown.top));
        setWindowTransparency(shown.top, 128, true);
        QCOMPARE(shown.top.windowOpacity(), 128 / 255.0);
        QVERIFY(!shown.top.testAttribute(Qt::WA_TranslucentBackground));
    }
};

QTEST_MAIN(TestTranslucency)
#include "tst_translucency.moc"
