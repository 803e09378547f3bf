#include "playlist/postime.h"
#include "playlist/title.h"

#include <functional>

#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QtTest>

class TestTitle : public QObject {
    Q_OBJECT

private:
    // Pixels of the whole image that differ from `colour`.
    static int countOther(const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                n += (image.pixel(x, y) & 0xFFFFFF) != colour;
            }
        }
        return n;
    }

    // Counts the paint events a widget receives.
    struct PaintCount : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            n += event->type() == QEvent::Paint;
            return false;
        }
    };

private Q_SLOTS:
    void titleShowsBackgroundAndTextInPulseColour() {
        QWidget parent;
        parent.resize(369, 145);
        CTitle title(&parent);
        QCOMPARE(title.objectName(), QStringLiteral("Title"));
        title.setGeometry(1, 85, 367, 15);
        title.SetBackgroundColour(300, -1, 20);  // components wrap: 44, 255, 20
        title.SetTargetColour(0, 0, 0);
        title.SetPulseColour(300, -1, 20);
        title.SetText(QStringLiteral("MMMM WWWW"));
        const QRgb background = 0x2CFF14;
        QCOMPARE(title.grab().toImage().size(), QSize(367, 15));
        // Even with the pulse at the background colour the text reads: it is drawn in the
        // faintest shade towards the target that reads at 4.5:1.
        QVERIFY(countOther(title.grab().toImage(), background) > 0);

        title.SetPulseColour(0, 0, 0);
        QVERIFY(countOther(title.grab().toImage(), background) > 0);
        title.SetText(QString());
        QCOMPARE(countOther(title.grab().toImage(), background), 0);
    }

    // Each frame, however it was painted step by step, is what drawing the line afresh at the
    // motion's place and colour gives, through the pulse and a sideways and a downward scroll.
    void cachedFramesMatchTheLineDrawnDirectly() {
        QWidget window;
        window.resize(369, 145);
        CTitle title(&window);
        title.setGeometry(1, 85, 367, 15);
        QFont font = title.font();
        font.setBold(true);
        title.setFont(font);
        title.SetBackgroundColour(50, 60, 70);
        title.SetTargetColour(250, 240, 200);
        title.SetPulseColour(50, 60, 70);
        title.SetText(QStringLiteral("Artist - A rather long title, with Wide Glyphs: WMQ@%"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QList<int> checked = {1, 2, 3, 40, 41, 501, 502, 540, 590, 640, 1155, 1170, 1190};
        bool sawSideways = false;
        bool sawDownward = false;
        for (int step = 1; step <= checked.back(); ++step) {
            title.advance();
            if (!checked.contains(step)) {
                continue;
            }
            const TickerMotion& m = title.motion();
            sawSideways |= m.xOffset() != 0;
            sawDownward |= m.yOffset() != 0;
            QImage expected(title.size(), QImage::Format_RGB32);
            expected.fill(QColor(50, 60, 70));
            QPainter painter(&expected);
            // The pulse as drawn keeps to the shades that read on the background.
            ReadablePulse readable;
            readable.setColours({50, 60, 70}, {250, 240, 200});
            const Rgb pulse = readable.colourAt(m.pulseProgress());
            QVERIFY(contrastRatio(pulse, {50, 60, 70}) >= kReadableContrast);
            drawTitleLine(painter, QRect(m.xOffset() - 100, m.yOffset(), title.width() + 200, 20),
                          title.text(), title.font(), QColor(pulse.r, pulse.g, pulse.b));
            painter.end();
            // What the window holds on screen: only the changed part was painted this step.
            const QImage shown = window.screen()
                                     ->grabWindow(window.winId(), 1, 85, 367, 15)
                                     .toImage()
                                     .convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown, expected);
        }
        QVERIFY(sawSideways);
        QVERIFY(sawDownward);
    }

    // A window nobody sees draws no frames, while the motion goes on as it would; the first
    // frame that shows again repaints the whole title, as the window may hold an old one.
    void hiddenMinimisedOrCoveredWindowDrawsNoFrames() {
        struct Case {
            const char* name;
            std::function<void(QWidget&, CTitle&)> conceal;
            std::function<void(QWidget&, CTitle&)> reveal;
        };
        const QList<Case> cases = {
            {"hidden", [](QWidget& w, CTitle&) { w.hide(); },
             [](QWidget& w, CTitle&) { w.show(); }},
            {"minimised", [](QWidget& w, CTitle&) { w.showMinimized(); },
             [](QWidget& w, CTitle&) { w.showNormal(); }},
            {"covered", [](QWidget&, CTitle& t) { t.SetCovered(true); },
             [](QWidget&, CTitle& t) { t.SetCovered(false); }},
        };
        for (const Case& c : cases) {
            QWidget window;
            window.resize(369, 145);
            CTitle title(&window);
            title.setGeometry(1, 85, 367, 15);
            title.SetBackgroundColour(50, 60, 70);
            title.SetTargetColour(250, 240, 200);
            title.SetText(QStringLiteral("Artist - Title"));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            PaintCount paints;
            title.installEventFilter(&paints);
            title.advance();
            QVERIFY2(paints.n > 0, c.name);  // a window in view does draw frames

            c.conceal(window, title);
            QCoreApplication::processEvents();
            paints.n = 0;
            TickerMotion expected = title.motion();
            for (int step = 0; step < 600; ++step) {  // past the rest, into a scroll
                title.advance();
                expected.step();
            }
            QCoreApplication::processEvents();
            QVERIFY2(paints.n == 0, c.name);
            QCOMPARE(title.motion().xOffset(), expected.xOffset());
            QCOMPARE(title.motion().pulse().r, expected.pulse().r);

            c.reveal(window, title);
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCoreApplication::processEvents();
            title.advance();
            QCoreApplication::processEvents();
            const QImage shown = window.screen()
                                     ->grabWindow(window.winId(), 1, 85, 367, 15)
                                     .toImage()
                                     .convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown, title.grab().toImage().convertToFormat(QImage::Format_RGB32));
        }
    }

    void timerRunsOnlyWhileThereIsAText() {
        CTitle title;
        auto* timer = title.findChild<QTimer*>();
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 50);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        QVERIFY(!title.isTicking());
        title.SetText(QStringLiteral("Track"));
        QVERIFY(title.isTicking());
        title.SetText(QStringLiteral("Next track"));
        QVERIFY(title.isTicking());
        title.SetText(QString());
        QVERIFY(!title.isTicking());
    }

    void positionShowsBackgroundAndNothingUntilFed() {
        CPosTime pos;
        QCOMPARE(pos.objectName(), QStringLiteral("PosTime"));
        pos.resize(60, 20);
        pos.SetBackgroundColour(1, 2, 259);  // 1, 2, 3
        pos.SetTextColour(255, 255, 255);
        QCOMPARE(pos.text(), QString());
        QCOMPARE(countOther(pos.grab().toImage(), 0x010203), 0);

        pos.SetPosition(60000.f);
        QCOMPARE(pos.text(), QStringLiteral("01:00"));
        const QImage image = pos.grab().toImage();
        QVERIFY(countOther(image, 0x010203) > 0);
        // Right-aligned: the left edge stays background.
        QCOMPARE(countOther(image.copy(0, 0, 4, 20), 0x010203), 0);
    }
};

QTEST_MAIN(TestTitle)
#include "tst_title.moc"
