/*
 * Widget tests for the about dialog. Each slot gets a new, already shown dialog from open(), which
 * routes every link the dialog opens into m_opened instead. The slots then check the fixed layout,
 * the painted banner and divider, the history text line by line, that hiding and showing again
 * resets the view, that the two link buttons open their URLs in order, and that pressing on bare
 * surface drags the window while pressing on a control does not. m_opened is the only state shared
 * between slots, and open() clears it first, so slots do not depend on their order.
 */
#include "about/aboutexdlg.h"
#include "about/links.h"
#include "controls/skin.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

class TestAbout : public QObject {
    Q_OBJECT

private:
    // URLs the dialog asked to open since the last open(), in click order; the link test compares
    // the whole list and the drag test expects it empty.
    QList<QUrl> m_opened;

    // The caller owns the returned dialog, so it is destroyed when the slot ends and windows do
    // not pile up from one test to the next.
    std::unique_ptr<CAboutExDlg> open() {
        m_opened.clear();
        auto dlg = std::make_unique<CAboutExDlg>();
        // Installed before the dialog is shown, so every link click in any test lands in m_opened.
        dlg->setUrlOpener([this](const QUrl& url) { m_opened.append(url); });
        dlg->showAbout();
        return dlg;
    }

private Q_SLOTS:
    void layoutFollowsTheTemplate() {
        auto dlg = open();
        QCOMPARE(dlg->size(), QSize(400, 314));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("About Tivora"));
        QVERIFY(dlg->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dlg->windowType(), Qt::Tool);
        QCOMPARE(dlg->webSiteButton().geometry(), QRect(156, 280, 75, 23));
        QCOMPARE(dlg->donateButton().geometry(), QRect(237, 280, 75, 23));
        QCOMPARE(dlg->okButton().geometry(), QRect(317, 280, 75, 23));
        QCOMPARE(dlg->webSiteButton().text(), QStringLiteral("Web Site..."));
        QCOMPARE(dlg->donateButton().text(), QStringLiteral("Donate!"));
        QCOMPARE(dlg->okButton().text(), QStringLiteral("OK"));
        QPlainTextEdit& edit = dlg->textBox();
        QCOMPARE(edit.geometry(), QRect(11, 128, 381, 137));
        QVERIFY(edit.isReadOnly());
        QCOMPARE(edit.lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(edit.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        // Sample points of the grab are compared with the banner skin image at the same
        // coordinates, which holds only if the banner is drawn unscaled at the origin; (399, 118)
        // is its far corner.
        const QImage image = dlg->grab().toImage();
        const QImage banner = skinImage("about_banner").toImage();
        QVERIFY(!banner.isNull());
        for (const QPoint p : {QPoint(0, 0), QPoint(200, 60), QPoint(399, 118)}) {
            QCOMPARE(image.pixel(p), banner.pixel(p));
        }
        // Just under the banner is a two-pixel line: the palette's Dark at y 119 and Light at y
        // 120.
        QCOMPARE(image.pixel(395, 119), dlg->palette().color(QPalette::Dark).rgb());
        QCOMPARE(image.pixel(395, 120), dlg->palette().color(QPalette::Light).rgb());
    }

    void textHoldsTheHistoryLineByLine() {
        auto dlg = open();
        const QStringList expected = {
            "Tivora v2.1.0",
            "",
            "Version 2.1.0 (08/20/05):",
            " -Shuffle playlist",
            " -Import *.m3u",
            " -Updated interface",
            "Version 2.0.1 (07/28/05):",
            " Fixed problems with the interface fonts and added",
            " ability to specify alarm time on days of the week.",
            "Version 2.0.0 (07/22/05):",
            " All new from scratch.",
            "",
            "Please send all error information and details to:",
            QString::fromLatin1(kBugReportAddress),
            "",
            "Copyright (C) 2005-2026 The Tivora developers",
        };
        // Splitting on newline gives one entry per line, so a trailing newline would add an empty
        // last entry and fail the size check.
        const QStringList lines = dlg->textBox().toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), expected.size());
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i], expected[i]);
        }
        // Entry 13 is the bug-report line; this keeps the address constant from being empty or
        // malformed.
        QVERIFY(lines[13].contains(QLatin1Char('@')));
    }

    void okAndEscapeHideAndShowingAgainStartsAtTheTop() {
        auto dlg = open();
        // OK must only hide the dialog, since the same object is shown again below.
        QTest::mouseClick(&dlg->okButton(), Qt::LeftButton);
        QVERIFY(!dlg->isVisible());

        dlg->showAbout();
        QScrollBar* bar = dlg->textBox().verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Scroll to the bottom and put the cursor at the end, so the next showAbout can be seen to
        // reset both.
        bar->setValue(bar->maximum());
        dlg->textBox().moveCursor(QTextCursor::End);
        QTest::keyClick(dlg.get(), Qt::Key_Escape);
        QVERIFY(!dlg->isVisible());

        dlg->showAbout();
        QVERIFY(dlg->isVisible());
        // Showing again must return both the scroll bar and the text cursor to the start, not
        // merely make the window visible.
        QCOMPARE(bar->value(), 0);
        QCOMPARE(dlg->textBox().textCursor().position(), 0);
        QVERIFY(dlg->textBox().toPlainText().startsWith(QStringLiteral("Tivora v2.1.0\n")));
    }

    void linksOpenTheirPagesAndLeaveTheWindowOpen() {
        auto dlg = open();
        QTest::mouseClick(&dlg->webSiteButton(), Qt::LeftButton);
        QTest::mouseClick(&dlg->donateButton(), Qt::LeftButton);
        // The list comparison checks order as well: one URL per click, web site first, then
        // donate.
        QCOMPARE(m_opened, (QList<QUrl>{QUrl(kProjectWebSiteUrl), QUrl(kDonationUrl)}));
        QVERIFY(dlg->isVisible());
        // Checks the constants themselves, since a malformed URL would still compare equal to
        // itself above.
        QVERIFY(QUrl(kProjectWebSiteUrl).isValid() && QUrl(kDonationUrl).isValid());
    }

    void pressOnTheSurfaceDrags_data() {
        QTest::addColumn<QPoint>("press");
        // The press points cover the banner, the divider line at y 119, a spot at the button row's
        // height left of the buttons, and a blank corner; none of them is on a control.
        QTest::newRow("banner") << QPoint(100, 50);
        QTest::newRow("line") << QPoint(200, 119);
        QTest::newRow("icon") << QPoint(20, 280);
        QTest::newRow("empty area") << QPoint(396, 300);
    }

    void pressOnTheSurfaceDrags() {
        QFETCH(QPoint, press);
        auto dlg = open();
        const QPoint start = dlg->pos();
        // Offscreen there is no window manager: the window moves itself.
        QTest::mousePress(dlg.get(), Qt::LeftButton, {}, press);
        // A move of (40, 30) from the press moves the window by the same offset.
        QTest::mouseMove(dlg.get(), press + QPoint(40, 30));
        QCOMPARE(dlg->pos(), start + QPoint(40, 30));
        // The window has moved under the mouse: 10 more to the right is 10 from the press.
        QTest::mouseMove(dlg.get(), press + QPoint(10, 0));
        QCOMPARE(dlg->pos(), start + QPoint(50, 30));
        QTest::mouseRelease(dlg.get(), Qt::LeftButton, {}, press);
        QTest::mouseMove(dlg.get(), press + QPoint(90, 90));
        // After release, further movement must leave the window where it was.
        QCOMPARE(dlg->pos(), start + QPoint(50, 30));
    }

    void pressOnAControlDoesNotDrag() {
        auto dlg = open();
        const QPoint start = dlg->pos();
        // The text viewport and a button take the press themselves, so the dialog must not start a
        // drag from them.
        const QList<QWidget*> controls = {dlg->textBox().viewport(), &dlg->donateButton()};
        for (QWidget* control : controls) {
            QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseMove(dlg.get(), QPoint(200, 200));
            // Releasing outside the donate button cancels its click, which is why m_opened stays
            // empty below.
            QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(-50, -50));
            QCOMPARE(dlg->pos(), start);
        }
        QVERIFY(m_opened.isEmpty());
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
