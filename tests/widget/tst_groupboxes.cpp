#include "alarms/addalarmdlg.h"
#include "options/optionsdlg.h"

#include <QGroupBox>
#include <QTemporaryDir>
#include <QtTest>

// The group boxes of the add-alarm dialog and the options' colour page leave their controls
// the room the dialog templates give them: nothing touches or crosses a frame line.
namespace {

constexpr int kMargin = 4;  // pixels clear between a frame line and any control inside it

// The controls that stand inside `box`: its siblings whose place overlaps it.
QList<QWidget*> controlsIn(const QGroupBox& box) {
    QList<QWidget*> inside;
    for (QObject* child : box.parentWidget()->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget != &box && !widget->isWindow() &&
            widget->geometry().intersects(box.geometry())) {
            inside << widget;
        }
    }
    return inside;
}

// The first row from `top` down whose pixel in column `x` is not the background at `top`:
// the frame's top line as drawn.
int firstLineBelow(const QImage& image, int x, int top) {
    const QRgb background = image.pixel(x, top);
    for (int y = top; y < image.height(); ++y) {
        if (image.pixel(x, y) != background) {
            return y;
        }
    }
    return image.height();
}

void checkRoom(QGroupBox& box) {
    const QList<QWidget*> controls = controlsIn(box);
    QVERIFY(!controls.isEmpty());
    const QRect content =
        box.contentsRect().translated(box.pos()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    int topmost = box.geometry().bottom();
    for (const QWidget* control : controls) {
        QVERIFY2(content.contains(control->geometry()),
                 qPrintable(QStringLiteral("%1: %2 at %3,%4 %5x%6 outside %7,%8 %9x%10")
                                .arg(box.title(), control->metaObject()->className())
                                .arg(control->x())
                                .arg(control->y())
                                .arg(control->width())
                                .arg(control->height())
                                .arg(content.x())
                                .arg(content.y())
                                .arg(content.width())
                                .arg(content.height())));
        topmost = std::min(topmost, control->y());
    }
    // The line as painted, right of the title where no control stands.
    const QImage image = box.grab().toImage();
    const int line = box.y() + firstLineBelow(image, box.width() - 4, 0);
    QVERIFY2(line + kMargin < topmost,
             qPrintable(QStringLiteral("%1: frame line at %2, first control at %3")
                            .arg(box.title())
                            .arg(line)
                            .arg(topmost)));
}

}  // namespace

class TestGroupBoxes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addAlarmFrequenciesStandClearOfTheirFrame() {
        QString time, date;
        AlarmFrequency frequency = AlarmFrequency::Once;
        CAddAlarmDlg dlg(nullptr, time, date, frequency);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const auto boxes = dlg.findChildren<QGroupBox*>();
        QCOMPARE(boxes.size(), 1);
        checkRoom(*boxes[0]);
    }

    void colourEditsStandClearOfTheirFrames() {
        QTemporaryDir dir;
        COptionsDlg dlg(nullptr, dir.path());
        dlg.tabs().setCurrentIndex(1);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const auto boxes = dlg.colorsPage().findChildren<QGroupBox*>();
        QCOMPARE(boxes.size(), 4);
        for (QGroupBox* box : boxes) {
            checkRoom(*box);
        }
    }
};

QTEST_MAIN(TestGroupBoxes)
#include "tst_groupboxes.moc"
