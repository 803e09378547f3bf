// The skin on a 200 % screen: every bitmap comes from its 2x image, at the 1x layout.

#include "about/aboutexdlg.h"
#include "app/clockdlg.h"
#include "controls/skin.h"
#include "support/fakeclock.h"
#include "support/fakeplayer.h"
#include "support/faketray.h"
#include "support/testwindows.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Converted to RGB32 so that comparisons ignore differences in alpha and pixel format.
QImage resource(const QString& name) {
    return QImage(QStringLiteral(":/images/%1.png").arg(name))
        .convertToFormat(QImage::Format_RGB32);
}

// True when each logical pixel's 2 x 2 device pixels are of one colour, as they are in a
// 1x image stretched to twice its size.
bool stretched(const QImage& image) {
    // Converted so that pixel values compare the same way whatever format the grab came in.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Steps in 2 × 2 blocks; when the height or width is odd, the last row or column is never
    // checked. An empty image passes.
    for (int y = 0; y + 1 < rgb.height(); y += 2) {
        for (int x = 0; x + 1 < rgb.width(); x += 2) {
            const QRgb c = rgb.pixel(x, y);
            if (rgb.pixel(x + 1, y) != c || rgb.pixel(x, y + 1) != c ||
                rgb.pixel(x + 1, y + 1) != c) {
                // One block with two colours is enough to show that the image has detail of its
                // own at device scale.
                return false;
            }
        }
    }
    return true;
}

// Whether rows first..last of `shown` match `expected` device pixel for device pixel; the
// two must be of one size.
bool sameRows(const QImage& shown, const QImage& expected, int first, int last) {
    const QImage a = shown.convertToFormat(QImage::Format_RGB32);
    const QImage b = expected.convertToFormat(QImage::Format_RGB32);
    // Images of different sizes never match, whatever the rows.
    if (a.size() != b.size()) {
        return false;
    }
    // Every column of each row from first to last is compared, both ends included.
    for (int y = first; y <= last; ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

class TestHiDpi : public QObject {
    Q_OBJECT

public:
    // Qt Test calls this before the application is made, so the scale factor takes effect;
    // re-enabling 2x image loading lets the @2x files be picked.
    static void initMain() {
        qputenv("QT_SCALE_FACTOR", "2");
        qunsetenv("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING");
    }

private:
    QTemporaryDir m_dir;
    FakeClock m_clock{1765440000000};
    FakePlayerFactory m_players;
    ScriptedRandom m_random{{0}};
    FakeTray* m_tray = nullptr;

    // Nothing is written to the directory first, so the window runs with default settings.
    std::unique_ptr<CClockDlg> openClock() {
        auto dlg =
            std::make_unique<TestClockWindow>(m_dir.path(), m_clock, m_players, m_random, m_tray);
        dlg->show();
        return dlg;
    }

private Q_SLOTS:
    // If the scale did not take, every comparison below would test nothing.
    void screenIsAtTwiceTheScale() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    void skinImagesHaveTwiceThePixels_data() {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"caption_main", "caption_playlist", "caption_alarmlist", "button_normal",
              "button_hover", "button_pressed", "sys_close", "sys_close_hover", "sys_min",
              "sys_min_hover", "sys_help", "sys_help_hover", "about_banner", "icon", "media_16"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }

    void skinImagesHaveTwiceThePixels() {
        QFETCH(QString, name);
        const QPixmap pixmap = skinImage(name.toLatin1().constData());
        // The logical size is taken from the 1x file, read without any device pixel ratio.
        const QSize logical = QImage(QStringLiteral(":/images/%1.png").arg(name)).size();
        QVERIFY(!logical.isEmpty());
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        QCOMPARE(pixmap.size(), logical * 2);
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(logical));
        // A stretched 1x image would have the right size and ratio, so this check tells a real 2x
        // image from it.
        QVERIFY(!stretched(pixmap.toImage()));
    }

    void mainWindowKeepsItsSize() {
        auto dlg = openClock();
        QCOMPARE(dlg->size(), QSize(369, 145));
        // 369 × 145 logical pixels grab as 738 × 290 device pixels.
        QCOMPARE(dlg->grab().size(), QSize(738, 290));
    }

    void pushButtonShowsThe2xFace() {
        auto dlg = openClock();
        COrvButton& options = dlg->optionsButton();
        QCOMPARE(options.size(), QSize(72, 20));
        const QImage face = options.grab().toImage();
        QCOMPARE(face.size(), QSize(144, 40));
        // Above and below the caption text the button shows its face alone.
        const QImage normal = resource(QStringLiteral("button_normal@2x"));
        // Device rows 0 to 5 and 34 to 39 of the 40 lie above and below the caption text; the rows
        // between are not compared.
        QVERIFY(sameRows(face, normal, 0, 5));
        QVERIFY(sameRows(face, normal, 34, 39));
    }

    void captionButtonShowsThe2xFace() {
        auto dlg = openClock();
        CSysButton& close = dlg->closeButton();
        QCOMPARE(close.size(), QSize(14, 14));
        const QImage face = resource(QStringLiteral("sys_close@2x"));
        // Rows 0 to 27 are all 28 device rows of the 14 px button.
        QVERIFY(sameRows(close.grab().toImage(), face, 0, 27));
    }

    void captionImageIs2xInItsPlace() {
        auto dlg = openClock();
        QLabel* caption = nullptr;
        // The caption is taken to be the label that holds a pixmap; if several do, the last one
        // found is kept.
        for (QLabel* label : dlg->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) {
                caption = label;
            }
        }
        QVERIFY(caption);
        QCOMPARE(caption->geometry(), QRect(1, 2, 105, 15));
        const QImage image = resource(QStringLiteral("caption_main@2x"));
        // 15 logical rows give device rows 0 to 29.
        QVERIFY(sameRows(caption->grab().toImage(), image, 0, 29));
    }

    void aboutBannerAndIconAreSharpInThe1xLayout() {
        CAboutExDlg dlg;
        dlg.showAbout();
        QCOMPARE(dlg.size(), QSize(400, 314));
        const QImage shown = dlg.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), QSize(800, 628));

        const QImage banner = resource(QStringLiteral("about_banner@2x"));
        // The banner's 238 device rows, 119 logical rows, are compared row for row with the 2x
        // file.
        QVERIFY(sameRows(shown.copy(0, 0, 800, 238), banner, 0, 237));

        // The icon fills its 32 x 32 place at (11, 270) with device pixels of its own.
        const QRect place(22, 540, 64, 64);
        // The background is sampled 2 device pixels above and left of the place, outside the icon.
        const QRgb background = shown.pixel(place.topLeft() - QPoint(2, 2));
        QRect drawn;
        // Scans an 8 device pixel margin around the place, so an icon drawn too large or shifted
        // would be caught.
        for (int y = place.top() - 8; y <= place.bottom() + 8; ++y) {
            for (int x = place.left() - 8; x <= place.right() + 8; ++x) {
                if (shown.pixel(x, y) != background) {
                    // Grows the bounding box of every pixel that differs from the background.
                    drawn |= QRect(x, y, 1, 1);
                }
            }
        }
        QVERIFY2(place.contains(drawn), qPrintable(QStringLiteral("icon drawn at %1,%2 %3x%4")
                                                       .arg(drawn.x())
                                                       .arg(drawn.y())
                                                       .arg(drawn.width())
                                                       .arg(drawn.height())));
        // More than 48 device pixels each way, so the icon is not drawn at 32 device pixels in one
        // corner of its place.
        QVERIFY(drawn.width() > 48 && drawn.height() > 48);
        QVERIFY(!stretched(shown.copy(place)));
    }
};

// Unlike a plain main, this calls initMain before the application exists.
QTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
