/*
 * Drives the Options dialog as a user would: its fixed layout, where it opens, its two tab pages,
 * the checks applied to numbers as they are typed, the colour swatches, how it reads the settings
 * file orvik.con, and what result() holds after OK, Cancel, Escape or closing. init() removes the
 * file before each test. The test then writes the file it needs, if any, and only then builds the
 * dialog, which reads the file when it is constructed. A message box raised by OK holds up the
 * click until a MessageBoxAnswer, armed beforehand, answers it.
 */
#include "options/optionsdlg.h"
#include "options/optionvalues.h"
#include "support/filecontent.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Edit indices looked up by setting name at compile time, so the tests follow the page's order of
// edits instead of hard-coded positions.
constexpr int kBkR = colourEditIndex("BK_R"), kBkG = colourEditIndex("BK_G"),
              kBkB = colourEditIndex("BK_B"), kAcG = colourEditIndex("AC_G");

// Swatch rectangles in page coordinates, one per colour group. Group 0 follows the BK_ edits and
// group 1 the AC_ edits, as defaultsPaintTheSwatches and opensWithTheFileAsEditedByHand show.
const QRect kSwatches[] = {QRect(90, 85, 30, 30), QRect(240, 85, 30, 30), QRect(90, 190, 30, 30),
                           QRect(240, 190, 30, 30)};

// Types over the whole text, as a user does after selecting it; nothing typed clears it.
void typeInto(QLineEdit& edit, const QString& keys) {
    edit.setFocus();
    edit.selectAll();
    // keyClicks with an empty string types nothing, so Backspace is what removes the selected
    // text.
    if (keys.isEmpty()) {
        QTest::keyClick(&edit, Qt::Key_Backspace);
    }
    QTest::keyClicks(&edit, keys);
}

// The swatch's fill inside and its black outline on all four sides.
void checkSwatch(const QImage& image, const QRect& r, QRgb fill) {
    QCOMPARE(image.pixel(r.center()), fill);
    QCOMPARE(image.pixel(r.left() + 1, r.top() + 1), fill);
    QCOMPARE(image.pixel(r.right() - 1, r.bottom() - 1), fill);
    // A QRect's right() and bottom() are its last pixels inside, so for QRect(90, 85, 30, 30) the
    // outline is checked at x 90 and 119 and at y 85 and 114, and the fill one pixel in, at (91,
    // 86) and (118, 113).
    for (const QPoint p : {r.topLeft(), r.bottomRight(), QPoint(r.center().x(), r.top()),
                           QPoint(r.left(), r.center().y()), QPoint(r.right(), r.center().y()),
                           QPoint(r.center().x(), r.bottom())}) {
        QCOMPARE(image.pixel(p), qRgb(0, 0, 0));
    }
}

// Answers the next message box and remembers what it said.
struct MessageBoxAnswer {
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

    // Polls every 10 ms because the box opens inside the click that raises it, and that click does
    // not return until the box is closed. Arm it before that click.
    void arm() {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
            // Ticks that come before the box appears do nothing and leave the timer running.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                return;
            }
            text = box->text();
            caption = box->windowTitle();
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
            // Polling stops after one answer, so a later box in the same test is not answered by
            // this object.
            poll->deleteLater();
        });
        poll->start(10);
    }
};

}  // namespace

class TestOptions : public QObject {
    Q_OBJECT

private:
    // Holds orvik.con for every test; it lives as long as the test object.
    QTemporaryDir m_dir;

    void writeFile(const QByteArray& content) {
        // On a failed write, QVERIFY returns only from this helper: the failure is recorded, but
        // the calling test keeps running.
        QVERIFY(writeAll(m_dir.filePath("orvik.con"), content));
    }

    std::unique_ptr<COptionsDlg> open() {
        auto dlg = std::make_unique<COptionsDlg>(nullptr, m_dir.path());
        // QDialog::open() shows the dialog window-modal and returns at once, so the test can keep
        // driving it.
        dlg->open();
        return dlg;
    }

private Q_SLOTS:
    void init() {
        // Removing the file before each test means a test that writes nothing sees a first run.
        QFile::remove(m_dir.filePath("orvik.con"));
        // okRefusesAnEmptyTransparency expects this name as the caption of the message box.
        QApplication::setApplicationName(QStringLiteral("Tivora"));
    }

    void layoutFollowsTheTemplates() {
        auto dlg = open();
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Options"));
        // Every geometry here is compared exactly, so a moved or resized control fails the test
        // even by one pixel.
        QCOMPARE(dlg->size(), QSize(327, 367));
        QCOMPARE(dlg->tabs().geometry(), QRect(11, 11, 306, 314));
        QCOMPARE(dlg->tabs().count(), 2);
        QCOMPARE(dlg->tabs().tabText(0), QStringLiteral("General"));
        QCOMPARE(dlg->tabs().tabText(1), QStringLiteral("Window Colors"));
        QCOMPARE(dlg->okButton().geometry(), QRect(158, 332, 75, 23));
        QCOMPARE(dlg->cancelButton().geometry(), QRect(242, 332, 75, 23));
        QCOMPARE(dlg->okButton().text(), QStringLiteral("OK"));
        QCOMPARE(dlg->cancelButton().text(), QStringLiteral("Cancel"));
        QVERIFY(dlg->okButton().isDefault());

        CGeneralDlg& general = dlg->generalPage();
        const char* texts[] = {"Minimize windows to system tray.", "Repeat playlist.",
                               "Shuffle playlist.",
                               "Fade-in alram music (100% volume in 200 seconds).",
                               "Program starts in the upper right hand corner."};
        const int ys[] = {11, 34, 57, 81, 106};
        for (int i = 0; i < CGeneralDlg::kSwitches; ++i) {
            QCheckBox& box = general.box(CGeneralDlg::Switch(i));
            QCOMPARE(box.text(), QString::fromLatin1(texts[i]));
            QCOMPARE(box.geometry(), QRect(11, ys[i], 275, 16));
        }
        // Tab reaches "Shuffle playlist." last.
        QWidget* chain = &general.box(CGeneralDlg::kMinimizeToTray);
        // The focus order differs from the order on screen: from the tray box, Tab goes to Repeat,
        // Fade-in, Upper right and then Shuffle, though Shuffle is drawn third.
        for (auto next : {CGeneralDlg::kRepeat, CGeneralDlg::kFadeIn, CGeneralDlg::kUpperRight,
                          CGeneralDlg::kShuffle}) {
            chain = chain->nextInFocusChain();
            QCOMPARE(chain, &general.box(next));
        }

        CWindowColorsDlg& colors = dlg->colorsPage();
        QCOMPARE(colors.transparencyEdit().geometry(), QRect(131, 13, 32, 20));
        QCOMPARE(colors.colourEdit(kBkR).geometry(), QRect(41, 72, 32, 20));
        QCOMPARE(colors.colourEdit(11).geometry(), QRect(189, 219, 32, 20));
        QCOMPARE(colors.defaultsButton().geometry(), QRect(218, 260, 75, 23));
        QCOMPARE(colors.defaultsButton().text(), QStringLiteral("Defaults"));
    }

    // The owner sits at the top right, 20 px in from the screen's edge, yet the dialog must be
    // centred on the available screen area and not over the owner.
    void opensCentredOnTheScreenNotOverAMainWindowAtItsEdge() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget main(nullptr, Qt::FramelessWindowHint);
        main.setGeometry(screen.right() - 369 - 20, screen.top(), 369, 145);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        COptionsDlg dlg(&main, m_dir.path());
        dlg.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Within the width of a window frame, which the dialog does not know before it shows.
        const QPoint off = dlg.frameGeometry().center() - screen.center();
        // The tolerance is 4 px on each axis: an offset of (3, -2) passes, while (5, 0) fails.
        QVERIFY2(qAbs(off.x()) <= 4 && qAbs(off.y()) <= 4,
                 qPrintable(QStringLiteral("%1, %2 from the centre").arg(off.x()).arg(off.y())));
        dlg.reject();
    }

    void tabsShowOnePageAtATime() {
        auto dlg = open();
        QVERIFY(dlg->generalPage().isVisible());
        QVERIFY(!dlg->colorsPage().isVisible());
        QTabBar* bar = dlg->tabs().tabBar();
        // Clicking the centre of the second tab's rect switches pages as a user does, rather than
        // calling setCurrentIndex.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        QVERIFY(dlg->colorsPage().isVisible());
        QVERIFY(!dlg->generalPage().isVisible());
        // The page's own contents fit the tab's page area.
        QVERIFY(dlg->colorsPage().height() >=
                dlg->colorsPage().defaultsButton().geometry().bottom());
    }

    // Each case replaces the whole text by keys, so nothing carries over from one case to the
    // next.
    void typingIsCheckedInPlace() {
        auto dlg = open();
        CWindowColorsDlg& page = dlg->colorsPage();
        dlg->tabs().setCurrentIndex(1);
        QLineEdit& colour = page.colourEdit(kBkG);
        QLineEdit& trans = page.transparencyEdit();
        const struct {
            QLineEdit* edit;
            const char* typed;
            const char* shown;
        } cases[] = {
            {&colour, "300", "255"},  {&colour, "1234", "123"}, {&colour, "2550", "255"},
            {&colour, "1000", "100"}, {&colour, "7a-", "7"},    {&colour, "", ""},
            {&trans, "0", "1"},       {&trans, "256", "255"},   {&trans, "2550", "255"},
            {&trans, "1000", "100"},  {&trans, "", "1"},        {&trans, "40", "40"},
        };
        // A colour edit is capped at 255 and refuses a fourth digit, letters and the minus sign,
        // and it may be left empty. So "300" ends as 255, "1234" as 123 and "7a-" as 7. The
        // transparency edit keeps at least 1: typing "0" or emptying it by key shows 1.
        for (const auto& c : cases) {
            typeInto(*c.edit, QString::fromLatin1(c.typed));
            QCOMPARE(c.edit->text(), QString::fromLatin1(c.shown));
        }
    }

    void defaultsPaintTheSwatches() {
        // A file with no colour lines leaves the edits empty, unlike having no file at all, which
        // shows the settings in use.
        writeFile("MINTT=0\r\n");  // no colour lines: the edits stay empty
        auto dlg = open();
        CWindowColorsDlg& page = dlg->colorsPage();
        dlg->tabs().setCurrentIndex(1);
        // With nothing entered every swatch is black.
        checkSwatch(page.grab().toImage(), kSwatches[1], qRgb(0, 0, 0));

        QTest::mouseClick(&page.defaultsButton(), Qt::LeftButton);
        // Defaults sets the transparency to 235 and the four groups to the colours listed next.
        QCOMPARE(page.transparencyEdit().text(), QStringLiteral("235"));
        const QRgb defaults[] = {qRgb(50, 50, 50), qRgb(86, 86, 86), qRgb(255, 255, 255),
                                 qRgb(120, 164, 255)};
        QImage image = page.grab().toImage();
        for (int group = 0; group < 4; ++group) {
            checkSwatch(image, kSwatches[group], defaults[group]);
        }

        // The accent swatch follows its green edit; the others keep their colours.
        typeInto(page.colourEdit(kAcG), QStringLiteral("200"));
        image = page.grab().toImage();
        // Only the green of group 1 moves, from 86 to 200, so the accent swatch becomes (86, 200,
        // 86).
        checkSwatch(image, kSwatches[1], qRgb(86, 200, 86));
        for (int group : {0, 2, 3}) {
            checkSwatch(image, kSwatches[group], defaults[group]);
        }
        // An emptied component paints as 0.
        typeInto(page.colourEdit(kAcG), QString());
        checkSwatch(page.grab().toImage(), kSwatches[1], qRgb(86, 0, 86));
    }

    void opensWithTheFileAsEditedByHand() {
        // The file mixes CRLF and LF line ends and holds a lower-case key, a negative value, a
        // value over 255 and a transparency of 0.
        writeFile("MINTT=5\r\nLOOP=0\nSHUFFLE=1\nTRANS=0\nbk_r=10\nBK_G=-5\nBK_B=300\n");
        auto dlg = open();
        CGeneralDlg& general = dlg->generalPage();
        CWindowColorsDlg& colors = dlg->colorsPage();
        QVERIFY(general.box(CGeneralDlg::kMinimizeToTray).isChecked());
        QVERIFY(!general.box(CGeneralDlg::kRepeat).isChecked());
        QVERIFY(general.box(CGeneralDlg::kShuffle).isChecked());
        // TRANS=0 shows as 1, the same minimum as when typing.
        QCOMPARE(colors.transparencyEdit().text(), QStringLiteral("1"));
        QCOMPARE(colors.colourEdit(kBkR).text(), QStringLiteral("0"));
        QCOMPARE(colors.colourEdit(kBkG).text(), QStringLiteral("-5"));
        QCOMPARE(colors.colourEdit(kBkB).text(), QStringLiteral("255"));
        QCOMPARE(colors.colourEdit(kAcG).text(), QString());
        dlg->tabs().setCurrentIndex(1);
        // The swatch takes each component modulo 256: BK_R 0, BK_G -5 and BK_B 255 paint (0, 251,
        // 255), as 256 - 5 is 251.
        checkSwatch(colors.grab().toImage(), kSwatches[0], qRgb(0, 251, 255));

        writeFile("TRANS=1000\r\n");
        // The temporary dialog from open() lives until the end of this full expression, after its
        // text is read.
        QCOMPARE(open()->colorsPage().transparencyEdit().text(), QStringLiteral("100"));
    }

    // A first run has no settings file: the dialog shows the settings the windows show, so
    // typing a transparency and pressing OK keeps every colour the user was looking at.
    void noFileShowsTheSettingsInUse() {
        // With no settings file, the values passed in fill the page. Fields not set keep their
        // defaults, which show as transparency 235 and BK_G 50.
        Settings inUse;
        inUse.LOOP = 1;
        inUse.BK_R = 10;
        inUse.CC_B = 300;  // shown as the edit's checks show it
        COptionsDlg dlg(nullptr, m_dir.path(), inUse);
        dlg.open();
        CWindowColorsDlg& colors = dlg.colorsPage();
        QCOMPARE(colors.transparencyEdit().text(), QStringLiteral("235"));
        QCOMPARE(colors.colourEdit(kBkR).text(), QStringLiteral("10"));
        QCOMPARE(colors.colourEdit(kBkG).text(), QStringLiteral("50"));
        QCOMPARE(colors.colourEdit(11).text(), QStringLiteral("255"));
        QVERIFY(dlg.generalPage().box(CGeneralDlg::kRepeat).isChecked());
        QVERIFY(!dlg.generalPage().box(CGeneralDlg::kShuffle).isChecked());

        typeInto(colors.transparencyEdit(), QStringLiteral("200"));
        QTest::mouseClick(&dlg.okButton(), Qt::LeftButton);
        // COptionsDlg::result() returns Settings and hides QDialog::result(), so the qualified
        // call is needed to read the accept code.
        QCOMPARE(dlg.QDialog::result(), int(QDialog::Accepted));
        Settings expected = inUse;
        expected.TRANS = 200;
        expected.CC_B = 255;
        // The whole Settings is compared: only TRANS changed, and CC_B comes back as the 255 the
        // edit showed, not the 300 passed in.
        QVERIFY(dlg.result() == expected);
    }

    void okRefusesAnEmptyTransparency() {
        writeFile("MINTT=1\r\n");  // no TRANS line: the edit stays empty
        auto dlg = open();
        MessageBoxAnswer answer;
        // Arm before the click, because the click does not return while the box is open.
        answer.arm();
        QTest::mouseClick(&dlg->okButton(), Qt::LeftButton);
        QCOMPARE(answer.text, QStringLiteral("Transparency must be between 0 and 255."));
        QCOMPARE(answer.caption, QStringLiteral("Tivora"));
        QCOMPARE(answer.icon, QMessageBox::Information);
        QVERIFY(dlg->isVisible());
        // The refused OK leaves the dialog open, with its code still Rejected and result() still
        // holding TRANS 0.
        QCOMPARE(dlg->QDialog::result(), int(QDialog::Rejected));
        QCOMPARE(dlg->result().TRANS, 0);
    }

    void okReturnsTheValues() {
        writeFile("TRANS=128\nMINTT=1\nFADEALARM=1\nBK_R=10\nCC_B=-5\n");
        auto dlg = open();
        dlg->generalPage().box(CGeneralDlg::kUpperRight).setChecked(true);
        dlg->generalPage().box(CGeneralDlg::kFadeIn).setChecked(false);
        typeInto(dlg->colorsPage().colourEdit(kAcG), QStringLiteral("77"));
        QTest::mouseClick(&dlg->okButton(), Qt::LeftButton);
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->QDialog::result(), int(QDialog::Accepted));
        const Settings r = dlg->result();
        QCOMPARE(r.TRANS, 128);
        // The five flags are compared as one array. The extra parentheses keep the commas from
        // splitting the macro's arguments.
        QCOMPARE((std::array{r.MINTT, r.LOOP, r.SHUFFLE, r.FADEALARM, r.UPPERRIGHT}),
                 (std::array<qint32, 5>{1, 0, 0, 0, 1}));
        QCOMPARE(r.BK_R, 10);
        QCOMPARE(r.AC_G, 77);
        // A negative value loaded from the file comes back unchanged, at -5, when nothing is typed
        // into its edit.
        QCOMPARE(r.CC_B, -5);
        QCOMPARE(r.BK_G, 0);  // empty edits give 0
        QCOMPARE(r.TC_R, 0);
    }

    void cancelEscapeAndCloseChangeNothing() {
        writeFile("TRANS=128\nMINTT=1\n");
        // The expected result is taken from a dialog that is built but never shown, so it is what
        // the file alone gives.
        const Settings untouched = COptionsDlg(nullptr, m_dir.path()).result();
        const std::function<void(COptionsDlg&)> ways[] = {
            [](COptionsDlg& d) { QTest::mouseClick(&d.cancelButton(), Qt::LeftButton); },
            [](COptionsDlg& d) { QTest::keyClick(&d.okButton(), Qt::Key_Escape); },
            [](COptionsDlg& d) { d.close(); },
        };
        for (const auto& way : ways) {
            auto dlg = open();
            way(*dlg);
            QVERIFY(!dlg->isVisible());
            QCOMPARE(dlg->QDialog::result(), int(QDialog::Rejected));
            QVERIFY(dlg->result() == untouched);
        }
    }

    void enterAndEscapeInsideThePagesDoNothing() {
        writeFile("TRANS=128\n");
        auto dlg = open();
        QWidget* targets[] = {&dlg->generalPage().box(CGeneralDlg::kRepeat),
                              &dlg->colorsPage().transparencyEdit(),
                              &dlg->colorsPage().defaultsButton()};
        for (QWidget* target : targets) {
            // Each target must be a direct child of its page, since setCurrentWidget is given its
            // parent.
            dlg->tabs().setCurrentWidget(target->parentWidget());
            target->setFocus();
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                QTest::keyClick(target, key);
                QVERIFY(dlg->isVisible());
                QVERIFY(target->parentWidget()->isVisible());
            }
        }
        QCOMPARE(dlg->colorsPage().colourEdit(kBkR).text(), QString());  // "Defaults" not pressed
        // result() holds TRANS 0 even though the file says 128, because the dialog was never
        // accepted. This also shows that no key accepted it.
        QCOMPARE(dlg->result().TRANS, 0);
    }
};

// Creates the application and runs each private slot in turn, with init() before each one.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
