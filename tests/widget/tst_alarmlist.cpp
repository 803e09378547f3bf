/*
 * Widget tests for the alarm list window. make() writes the given bytes to the alarm file in a
 * temporary directory, or leaves no file at all, then builds a TestAlarmListWindow pointed at that
 * directory with fixed colours and reads the file into its model. The slots drive the model and
 * widgets and check the layout, the painted pixels, when the list is shown, and the exact bytes
 * rewritten to the file after adds and deletes. whenModal answers the add dialog from a zero-delay
 * timer because the click that opens it returns only after the dialog closes.
 */
#include "alarms/addalarmdlg.h"
#include "alarms/alarmlistdlg.h"
#include "support/testwindows.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A missing file reads as a marker, so a file never written differs from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& path, const QByteArray& content) {
    QFile file(path);
    // On failure QVERIFY returns only from this helper; the calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Background (10, 60, 70) and accent (5, 120, 200): both shades wrap in red.
Colours testColours() {
    Colours c;
    c.BK_R = 10, c.BK_G = 60, c.BK_B = 70;
    c.AC_R = 5, c.AC_G = 120, c.AC_B = 200;
    return c;
}

constexpr QRgb kBackground = 0xFF0A3C46;  // BK
constexpr QRgb kAccent = 0xFF0578C8;      // AC
constexpr QRgb kBarOutline = 0xFFFB6EBE;  // AC - 10: (251, 110, 190)
constexpr QRgb kFrame = 0xFFF1232D;       // BK - 25: (241, 35, 45)
// Seen below the list's rows, past the window background.
constexpr QRgb kDarkFill = 0xFF323232;

// Answers the next modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> answer) {
    // The zero-delay timer runs once the modal dialog's event loop is turning; the answer is moved
    // in so it outlives whenModal.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        answer(modal);
    });
}

QPoint rowCentre(CAImgList& list, int row) {
    // Centre of a row in viewport coordinates, which is what clicks on list.viewport() expect.
    return list.visualRect(list.model()->index(row, 0)).center();
}

}  // namespace

class TestAlarmList : public QObject {
    Q_OBJECT

private:
    // One directory for all slots; make() removes the alarm file first, so each slot starts from
    // the file it asks for.
    QTemporaryDir m_dir;
    QString file() const { return m_dir.filePath("orvik.al"); }

    std::unique_ptr<CAlarmListDlg> make(const QByteArray& stored = {}) {
        QFile::remove(file());
        // A null array, the default, leaves no file, while an empty non-null one writes a
        // zero-length file.
        if (!stored.isNull()) {
            writeAll(file(), stored);
        }
        auto dlg = std::make_unique<TestAlarmListWindow>();
        dlg->setDataDir(m_dir.path());
        dlg->setColours(testColours());
        // The file is read only after the directory is set, so it comes from the temporary
        // directory.
        dlg->model().ReadAlarmFile();
        return dlg;
    }

    static void showAndWait(QWidget& w) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

private Q_SLOTS:
    void layoutFollowsTheTemplate() {
        auto dlg = make();
        QCOMPARE(dlg->size(), QSize(369, 228));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Alarm List"));
        QCOMPARE(dlg->windowType(), Qt::Tool);
        QVERIFY(dlg->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dlg->closeButton().geometry(), QRect(353, 2, 14, 14));
        QCOMPARE(dlg->closeButton().kind(), int(CSysButton::Close));
        QCOMPARE(dlg->addButton().geometry(), QRect(5, 198, 72, 20));
        QCOMPARE(dlg->addButton().text(), QStringLiteral("+ Add Alarm"));
        QCOMPARE(dlg->delButton().geometry(), QRect(82, 198, 72, 20));
        QCOMPARE(dlg->delButton().text(), QStringLiteral("- Del Alarm"));
        QCOMPARE(dlg->list().geometry(), QRect(0, 23, 368, 161));
        QCOMPARE(dlg->list().selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(dlg->list().verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        const auto labels = dlg->findChildren<QLabel*>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0]->geometry(), QRect(2, 2, 90, 15));
        QVERIFY(labels[0]->testAttribute(Qt::WA_TransparentForMouseEvents));

        // 0x180 is wider than a byte; the expected 128/255 matches its low byte, 0x80.
        dlg->SetTransparency(0x180);
        QCOMPARE(dlg->windowOpacity(), 128 / 255.0);

        QWidget main(nullptr, Qt::FramelessWindowHint);
        main.setGeometry(100, 50, 360, 145);
        dlg->placeBelow(main);
        // The list takes the main window's x and width, its top at 50 + 145 + 2 = 197, and keeps
        // its own height of 228.
        QCOMPARE(dlg->geometry(), QRect(100, 197, 360, 228));
    }

    void panelPaintsBandsAndFrameWithWrappedShades() {
        auto dlg = make();
        showAndWait(*dlg);
        // An empty model keeps the list hidden, so the grab shows only the panel's own painting.
        QVERIFY(dlg->list().isHidden());
        const QImage image = dlg->grab().toImage();
        struct Probe {
            QPoint at;
            QRgb colour;
        };
        // The probes sample the top band, the outlines at y 18 and 188, the background between
        // them, the bottom band, and the one-pixel frame on all four edges.
        const Probe probes[] = {
            {{200, 10}, 0xFF565656},   {{200, 18}, kBarOutline}, {{200, 19}, kBackground},
            {{200, 100}, kBackground}, {{50, 60}, kBackground},  {{200, 187}, kBackground},
            {{200, 188}, kBarOutline}, {{200, 205}, kAccent},    {{0, 100}, kFrame},
            {{368, 100}, kFrame},      {{200, 227}, kFrame},     {{200, 0}, kFrame},
        };
        for (const Probe& p : probes) {
            QCOMPARE(QColor(image.pixel(p.at)), QColor(p.colour));
        }
    }

    void rowsStripeAndTheSelectionHighlights() {
        auto dlg = make("TIME=6:00 AM;FREQ=Once\r\n");
        showAndWait(*dlg);
        CAImgList& list = dlg->list();
        QVERIFY(!list.isHidden());

        // One row: below it the window shows until the dark fill starts 23 rows down.
        QImage image = dlg->grab().toImage();
        // Rows are 16 pixels high from y 23: 23 + 8 is mid first row, 23 + 20 lies just below it.
        QCOMPARE(QColor(image.pixel(100, 23 + 8)), QColor(SkinnedList::kEvenRow));
        QCOMPARE(QColor(image.pixel(100, 23 + 20)), QColor(kBackground));
        QCOMPARE(QColor(image.pixel(100, 23 + 23)), QColor(kDarkFill));
        QCOMPARE(QColor(image.pixel(100, 23 + 150)), QColor(kDarkFill));

        dlg->model().AddAlarmEntry(QStringLiteral("7:00 AM;FREQ=Every Day"));
        dlg->model().AddAlarmEntry(QStringLiteral("8:00 AM;FREQ="));
        // Row 1 is selected, so its highlight covers the odd stripe while rows 0 and 2 keep the
        // even colour.
        list.setCurrentIndex(list.model()->index(1, 0));
        image = list.grab().toImage();
        const QColor highlight = list.palette().color(QPalette::Active, QPalette::Highlight);
        QCOMPARE(QColor(image.pixel(5, 8)), QColor(SkinnedList::kEvenRow));
        QCOMPARE(QColor(image.pixel(5, 16 + 8)), highlight);
        QCOMPARE(QColor(image.pixel(5, 32 + 8)), QColor(SkinnedList::kEvenRow));
        // Three rows of 16 end at y 48, so y 56 shows the dark fill.
        QCOMPARE(QColor(image.pixel(5, 48 + 8)), QColor(kDarkFill));

        list.clearSelection();
        image = list.grab().toImage();
        // With no selection, row 1 shows its own odd stripe.
        QCOMPARE(QColor(image.pixel(5, 16 + 8)), QColor(SkinnedList::kOddRow));
    }

    void listIsShownExactlyWhileItHasRows() {
        auto dlg = make();
        QVERIFY(dlg->list().isHidden());
        // The window itself stays hidden throughout.
        dlg->model().AddAlarmEntry(QStringLiteral("7:30 AM;FREQ=Once"));
        QVERIFY(!dlg->list().isHidden());
        QVERIFY(!dlg->isVisible());
        // Adding through the model leaves the file unwritten here, while deleteAt rewrites it, in
        // this case to zero bytes.
        QCOMPARE(readAll(file()), QByteArray("<missing>"));
        dlg->model().deleteAt(0);  // as the tick removes a fired "Once" alarm
        QVERIFY(dlg->list().isHidden());
        QCOMPARE(readAll(file()), QByteArray());
    }

    void deleteRemovesTheSelectedRowOnceAndRewritesTheFile() {
        auto dlg = make(
            "TIME=1:00 AM;FREQ=Once\r\nTIME=2:00 AM;FREQ=Every Day\r\n"
            "TIME=3:00 AM;FREQ=Every Friday\n");
        showAndWait(*dlg);
        CAImgList& list = dlg->list();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCentre(list, 1));
        QCOMPARE(list.selectionModel()->selectedRows().size(), 1);

        const QByteArray expected = "TIME=1:00 AM;FREQ=Once\r\nTIME=3:00 AM;FREQ=Every Friday\r\n";
        // The second press finds no selection and must change nothing, the file included.
        for (int press = 0; press < 2; ++press) {
            QTest::mouseClick(&dlg->delButton(), Qt::LeftButton);
            QCOMPARE(dlg->model().count(), 2);
            QCOMPARE(dlg->model().timeAt(1), QStringLiteral("3:00 AM"));
            QCOMPARE(dlg->model().freqAt(1), QStringLiteral("Every Friday"));
            QVERIFY(list.selectionModel()->selectedRows().isEmpty());
            QCOMPARE(readAll(file()), expected);
        }

        // Deleting the last rows hides the list.
        for (int row : {1, 0}) {
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCentre(list, row));
            dlg->DeleteSelectedAlarm();
        }
        QVERIFY(list.isHidden());
        QCOMPARE(readAll(file()), QByteArray());
    }

    void rightClickAndDoubleClickDoNothing() {
        auto dlg = make("TIME=1:00 AM;FREQ=Once\r\nTIME=2:00 AM;FREQ=Once\r\n");
        showAndWait(*dlg);
        CAImgList& list = dlg->list();
        int menusReachingWindow = 0;
        // Counts context-menu events that reach the window; returning false lets each event go on
        // as usual.
        struct Counter : QObject {
            int& count;
            explicit Counter(int& c) : count(c) {}
            bool eventFilter(QObject*, QEvent* e) override {
                count += e->type() == QEvent::ContextMenu;
                return false;
            }
        } counter(menusReachingWindow);
        dlg->installEventFilter(&counter);

        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, rowCentre(list, 1));
        // A right click must not select a row.
        QVERIFY(list.selectionModel()->selectedRows().isEmpty());
        QContextMenuEvent menu(QContextMenuEvent::Mouse, rowCentre(list, 1),
                               list.viewport()->mapToGlobal(rowCentre(list, 1)));
        QApplication::sendEvent(list.viewport(), &menu);
        // The viewport accepts the menu event itself, so it never reaches the window and no popup
        // opens.
        QVERIFY(menu.isAccepted());
        QCOMPARE(menusReachingWindow, 0);
        QVERIFY(!QApplication::activePopupWidget());

        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
        QCOMPARE(dlg->model().count(), 2);
        // No line edit appears, so a double click does not start editing a row.
        QVERIFY(list.findChildren<QLineEdit*>().isEmpty());
        QCOMPARE(readAll(file()),
                 QByteArray("TIME=1:00 AM;FREQ=Once\r\nTIME=2:00 AM;FREQ=Once\r\n"));
    }

    void addDialogCancelledWritesNothingAndOkAppendsOneLine() {
        auto dlg = make();
        showAndWait(*dlg);
        // Choosing a frequency and then cancelling must add nothing and leave the file missing.
        whenModal([](QWidget* modal) {
            auto* add = qobject_cast<CAddAlarmDlg*>(modal);
            QVERIFY(add);
            add->frequencyButton(AlarmFrequency::EveryDay).click();
            add->cancelButton().click();
        });
        QTest::mouseClick(&dlg->addButton(), Qt::LeftButton);
        QCOMPARE(dlg->model().count(), 0);
        QVERIFY(dlg->list().isHidden());
        QCOMPARE(readAll(file()), QByteArray("<missing>"));

        whenModal([](QWidget* modal) {
            auto* add = qobject_cast<CAddAlarmDlg*>(modal);
            QVERIFY(add);
            add->timePicker().setTime(QTime(7, 5, 42));
            add->frequencyButton(AlarmFrequency::EveryWeekday).click();
            add->dayList().setCurrentIndex(4);
            add->okButton().click();
        });
        QTest::mouseClick(&dlg->addButton(), Qt::LeftButton);
        QCOMPARE(dlg->model().count(), 1);
        QVERIFY(!dlg->list().isHidden());
        // 7:05:42 is stored without seconds, and day index 4 is stored as Every Friday, with a
        // CRLF ending.
        QCOMPARE(readAll(file()), QByteArray("TIME=7:05 AM;FREQ=Every Friday\r\n"));
    }

    void closeAndEscapeOnlyHide() {
        auto dlg = make("TIME=1:00 AM;FREQ=Once\r\n");
        showAndWait(*dlg);
        QTest::mouseClick(&dlg->closeButton(), Qt::LeftButton);
        // Close only hides: showing again finds the same model with its one alarm.
        QVERIFY(!dlg->isVisible());
        showAndWait(*dlg);
        QCOMPARE(dlg->model().count(), 1);
        QVERIFY(dlg->list().isVisible());
        QTest::keyClick(dlg.get(), Qt::Key_Escape);
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->model().count(), 1);
    }
};

QTEST_MAIN(TestAlarmList)
#include "tst_alarmlist.moc"
