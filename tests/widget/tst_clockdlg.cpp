/*
 * Drives the main clock dialog through Qt Test and checks what it paints and does: face pixels
 * derived from the colour settings, button placement, hover and press faces, and click rules. It
 * also covers keys that end the window, save failures, the drag zone, transparency, list windows
 * made on first request, status fonts, and how ticks and sound endings update the display. Each
 * test opens a TestClockWindow over one shared temporary directory, fake clock, fake player
 * factory, scripted random source and tray pointer. Because these members outlive each slot, tests
 * that move the clock set it back, and open() clears any earlier settings file first.
 */
#include "app/clockdlg.h"
#include "app/timetexts.h"
#include "controls/skin.h"
#include "playlist/title.h"
#include "support/coreaccess.h"
#include "support/fakeclock.h"
#include "support/fakeplayer.h"
#include "support/faketray.h"
#include "support/testwindows.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Fixture whose members are shared by every test slot, so a slot must not leave files, clock moves
// or playback that would change what a later slot sees.
class TestClockDlg : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Milliseconds handed to every window as "now", so painted times are repeatable from run to
    // run.
    FakeClock m_clock{1765440000000};  // a fixed moment
    FakePlayerFactory m_players;
    ScriptedRandom m_random{{0}};
    // Starts null and is handed to each window; the fonts test dereferences it after startHidden,
    // so that test relies on the window having set it.
    FakeTray* m_tray = nullptr;
    bool m_trayAvailable = true;

    // Opens a shown window over the shared directory, first writing `settings` verbatim as the
    // settings file when given; with empty bytes the window starts from no file at all.
    std::unique_ptr<CClockDlg> open(const QByteArray& settings = {}) {
        // Without this removal a file written by an earlier open would leak into this one: in
        // transparencyAndStartValues the second, plain open would otherwise still read TRANS=128
        // instead of the default 235.
        QFile::remove(m_dir.filePath("orvik.con"));
        if (!settings.isEmpty()) {
            QFile file(m_dir.filePath("orvik.con"));
            file.open(QIODevice::WriteOnly);
            file.write(settings);
        }
        auto dlg = std::make_unique<TestClockWindow>(m_dir.path(), m_clock, m_players, m_random,
                                                     m_tray, m_trayAvailable);
        dlg->show();
        return dlg;
    }

    // Grabs the widget and masks off alpha so the result compares directly with plain 0xRRGGBB
    // values.
    static QRgb at(QWidget& w, int x, int y) { return w.grab().toImage().pixel(x, y) & 0xFFFFFF; }

private Q_SLOTS:
    void facePixelsWrapPerComponent_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<QRgb>("outline");
        QTest::addColumn<QRgb>("frame");
        QTest::addColumn<QRgb>("accent");
        // One key per colour component, each set to zero with CRLF endings, for the row in which
        // every subtraction below zero must wrap.
        QByteArray zeros;
        for (const char* key : {"BK_R", "BK_G", "BK_B", "AC_R", "AC_G", "AC_B", "TC_R", "TC_G",
                                "TC_B", "CC_R", "CC_G", "CC_B"}) {
            zeros += QByteArray(key) + "=0\r\n";
        }
        // The expected colours fit background = BK and accent = AC, with frame = background − 25
        // and outline = accent − 10 per component, modulo 256: 0x32 − 25 = 0x19, and 0x56 − 10 =
        // 0x4C.
        QTest::newRow("defaults") << QByteArray() << QRgb(0x323232) << QRgb(0x4C4C4C)
                                  << QRgb(0x191919) << QRgb(0x565656);
        // With every component at 0, the frame wraps to 0 − 25 + 256 = 231 = 0xE7 and the outline
        // to 0 − 10 + 256 = 246 = 0xF6.
        QTest::newRow("all zero") << zeros << QRgb(0) << QRgb(0xF6F6F6) << QRgb(0xE7E7E7)
                                  << QRgb(0);
        // 300 mod 256 = 44 = 0x2C, so the background is 0x2C2C2C and the frame is 44 − 25 = 0x13.
        // Only AC_R is set, so the accent keeps G and B at 0x56 and the outline becomes 0x22,
        // 0x4C, 0x4C. Bare "\n" endings are read as well as CRLF.
        QTest::newRow("300 acts as 44")
            << QByteArray("BK_R=300\nBK_G=300\nBK_B=300\nAC_R=300\n") << QRgb(0x2C2C2C)
            << QRgb(0x224C4C) << QRgb(0x131313) << QRgb(0x2C5656);
    }

    void facePixelsWrapPerComponent() {
        QFETCH(QByteArray, settings);
        QFETCH(QRgb, background);
        QFETCH(QRgb, outline);
        QFETCH(QRgb, frame);
        QFETCH(QRgb, accent);
        auto dlg = open(settings);
        const QImage image = dlg->grab().toImage();
        // Every pixel probe below assumes this fixed 369 × 145 face.
        QCOMPARE(image.size(), QSize(369, 145));
        auto px = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
        QCOMPARE(px(40, 60), background);
        QCOMPARE(px(200, 0), frame);       // the frame is drawn over the band's top edge
        QCOMPARE(px(200, 18), outline);    // its bottom edge, y 18
        // The band's grey is the same in every row, including the all-zero one, so it does not
        // follow the colour settings.
        QCOMPARE(px(200, 10), 0x565656u);  // the band's grey
        // 145 − 40 = 105.
        QCOMPARE(px(200, 105), outline);   // the bar's top edge at H - 40
        QCOMPARE(px(200, 120), accent);
        // Columns 0 and 368 and row 144 are the outermost pixels of the 369 × 145 face, so the
        // frame must reach all four edges.
        QCOMPARE(px(0, 60), frame);
        QCOMPARE(px(368, 60), frame);
        QCOMPARE(px(200, 144), frame);
        QCOMPARE(px(200, 19), background);  // the band ends at y 18
    }

    // The bottom buttons sit 5 px from the edges with 5 px between them (5 + 72 + 5 = 82; 369 − 5
    // − 72 = 292). The caption buttons step 16 px leftward from 369 − 2 − 14 = 353.
    void buttonsArePlacedAndAlarmButtonsHidden() {
        auto dlg = open();
        QCOMPARE(dlg->alarmListButton().geometry(), QRect(5, 115, 72, 20));
        QCOMPARE(dlg->playListButton().geometry(), QRect(82, 115, 72, 20));
        QCOMPARE(dlg->optionsButton().geometry(), QRect(292, 115, 72, 20));
        QCOMPARE(dlg->closeButton().geometry(), QRect(353, 2, 14, 14));
        QCOMPARE(dlg->minButton().geometry(), QRect(337, 2, 14, 14));
        QCOMPARE(dlg->helpButton().geometry(), QRect(321, 2, 14, 14));
        QVERIFY(dlg->optionsButton().isVisible());
        // Stop and snooze belong to a ringing alarm, so neither shows on a plain start.
        QVERIFY(!dlg->stopAlarmButton().isVisible());
        QVERIFY(!dlg->snoozeButton().isVisible());
    }

    void clickNeedsReleaseOverThePressedButton() {
        auto dlg = open();
        COrvButton& button = dlg->playListButton();
        QSignalSpy clicks(&button, &QAbstractButton::clicked);
        // (100, 10) lies outside the 72 × 20 button.
        const QPoint in(10, 10), off(100, 10);

        QTest::mousePress(&button, Qt::LeftButton, {}, in);
        QTest::mouseMove(&button, off);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, off);
        QCOMPARE(clicks.count(), 0);
        // Releasing off the button must also drop the face back to normal, not leave it pressed.
        QCOMPARE(button.look().state(), int(ButtonState::Normal));

        QTest::mousePress(&button, Qt::LeftButton, {}, in);
        QTest::mouseMove(&button, off);
        // Leaving and coming back before the release still counts, so only the release position
        // decides the click.
        QTest::mouseMove(&button, in);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, in);
        QCOMPARE(clicks.count(), 1);

        // The right and bottom edges count as inside.
        QTest::mousePress(&button, Qt::LeftButton, {}, in);
        // (72, 20) is one past the button's last pixel (71, 19), so the hit test includes the
        // width and height themselves.
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(72, 20));
        QCOMPARE(clicks.count(), 2);
    }

    void facesFollowTheState() {
        auto dlg = open();
        COrvButton& button = dlg->optionsButton();
        const QPoint probe(36, 3);  // on the face, above the caption
        const QImage normal = skinImage("button_normal").toImage();
        const QImage hover = skinImage("button_hover").toImage();
        const QImage pressed = skinImage("button_pressed").toImage();
        // Guards the test itself: if the two faces agreed at the probe, the hover check below
        // could not tell them apart.
        QVERIFY(normal.pixel(probe) != hover.pixel(probe));
        QCOMPARE(at(button, 36, 3), normal.pixel(probe) & 0xFFFFFF);
        QTest::mouseMove(&button, QPoint(20, 10));
        QCOMPARE(at(button, 36, 3), hover.pixel(probe) & 0xFFFFFF);
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(at(button, 36, 3), pressed.pixel(probe) & 0xFFFFFF);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 10));  // off: no options
    }

    void captionButtonHoverFace() {
        auto dlg = open();
        CSysButton& close = dlg->closeButton();
        const QImage normal = skinImage("sys_close").toImage();
        const QImage hover = skinImage("sys_close_hover").toImage();
        QCOMPARE(at(close, 7, 7), normal.pixel(7, 7) & 0xFFFFFF);
        QTest::mouseMove(&close, QPoint(7, 7));
        QCOMPARE(at(close, 7, 7), hover.pixel(7, 7) & 0xFFFFFF);
        QTest::mousePress(&close, Qt::LeftButton, {}, QPoint(7, 7));
        QCOMPARE(at(close, 7, 7), normal.pixel(7, 7) & 0xFFFFFF);  // no pressed picture
        QTest::mouseRelease(&close, Qt::LeftButton, {}, QPoint(7, 7));
        // A full click on the close button ends the dialog as accepted, not rejected.
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
    }

    void escapeAndEnterEndTheWindow() {
        // A fresh window for each key, since a window already finished by one key cannot be
        // finished again.
        for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            auto dlg = open();
            QSignalSpy finished(dlg.get(), &QDialog::finished);
            QTest::keyClick(dlg.get(), Qt::Key(key));
            QCOMPARE(finished.count(), 1);
        }
    }

    // A save that failed is said where the user looks, never shown as done: each kind of file
    // made unwritable (a directory in its place), and its change made.
    void aFailedSaveIsShownInAMessageBox_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("what");
        QTest::newRow("settings") << "orvik.con"
                                  << "settings";
        QTest::newRow("playlist") << "orvik.pl"
                                  << "playlist";
        QTest::newRow("alarms") << "orvik.al"
                                << "alarm list";
    }
    void aFailedSaveIsShownInAMessageBox() {
        QFETCH(QString, file);
        QFETCH(QString, what);
        auto dlg = open();
        // A directory standing where the file goes makes the save fail whatever is written.
        QVERIFY(QDir(m_dir.path()).mkdir(file));
        ClockCore& core = dlg->core();
        if (file == QLatin1String("orvik.con")) {
            // Handing back the unchanged record still triggers a save.
            core.setSettings(core.settings());
        } else if (file == QLatin1String("orvik.pl")) {
            core.playlist().AddEntry(QStringLiteral("/music/a.mp3"));
        } else {
            core.alarms().AddStoredAlarm({QStringLiteral("7:30 AM"), QStringLiteral("Once")});
        }
        QMessageBox* box = nullptr;
        // Polls, so a box shown later from the event loop still passes; the box is found by its
        // object name.
        QTRY_VERIFY((box = dlg->findChild<QMessageBox*>(QStringLiteral("saveFailure"))) &&
                    box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("Tivora could not save the %1: it is not a regular "
                                             "file. The change will be lost when Tivora ends.")
                                  .arg(what));
        box->close();
        // Removing the directory lets later rows and tests write this file again.
        QVERIFY(QDir(m_dir.filePath(file)).removeRecursively());
    }

    void dragZoneEdges() {
        auto dlg = open();
        QVERIFY(dlg->inDragZone(QPoint(0, 0)));
        // Together these probes place the zone's lower right corner at (337, 19): that point is
        // inside, while (338, 5), level with the caption buttons, and (40, 20), one row lower, are
        // outside.
        QVERIFY(dlg->inDragZone(QPoint(369 - 32, 19)));
        QVERIFY(!dlg->inDragZone(QPoint(369 - 31, 5)));
        QVERIFY(!dlg->inDragZone(QPoint(40, 20)));
    }

    void transparencyAndStartValues() {
        auto dlg = open("TRANS=128\r\n");
        // TRANS is read on a 0–255 scale: 128 gives an opacity of 128 / 255, about 0.502.
        QCOMPARE(dlg->windowOpacity(), 128 / 255.0);
        QCOMPARE(dlg->core().settings().TRANS, 128);
        auto plain = open();
        QCOMPARE(plain->windowOpacity(), 1.0);  // no file: nothing is made transparent
        // The record still carries the default 235, yet the plain window above stays opaque.
        QCOMPARE(plain->core().settings().TRANS, 235);
        // Opening with no file does not write the defaults to disk.
        QVERIFY(!QFile::exists(m_dir.filePath("orvik.con")));
    }

    // The options' OK hands the record to the core; each window takes from it what it shows.
    void newSettingsReachEveryWindow() {
        auto dlg = open();
        QWidget* windows[] = {dlg.get(), &dlg->playListWindow(), &dlg->alarmListWindow()};
        Settings chosen = dlg->core().settings();
        chosen.TRANS = 128;
        chosen.BK_R = 0x10;
        chosen.BK_G = 0x20;
        chosen.BK_B = 0x30;
        dlg->core().setSettings(chosen);
        for (QWidget* window : windows) {
            QCOMPARE(window->windowOpacity(), 128 / 255.0);
            // BK 0x10, 0x20, 0x30 packs to 0x102030, the background at (40, 60) in each window.
            QCOMPARE(at(*window, 40, 60), 0x102030u);
        }
        // The position display also paints with the new background.
        QCOMPARE(at(dlg->positionWindow(), 2, 2), 0x102030u);
    }

    // Many runs never show a list window, so none is made before it is asked for; one made
    // later shows the state as it is then.
    void listWindowsAreMadeWhenFirstAskedFor() {
        auto dlg = open("BK_R=16\r\nBK_G=32\r\nBK_B=48\r\n");
        // No dialog child exists yet, so neither list window has been made.
        QVERIFY(dlg->findChildren<QDialog*>().isEmpty());
        dlg->core().playlist().AddPlaylistFile(QStringLiteral("/m/a.mp3"));
        // Playback starts before the window exists, so the window must read the playing state when
        // it is made and show Stop, not Play.
        CoreAccess::player(dlg->core()).PlayTrack(0);
        QTest::mouseClick(&dlg->playListButton(), Qt::LeftButton, {}, QPoint(20, 10));
        CPlayListDlg& window = dlg->playListWindow();
        QVERIFY(window.isVisible());
        QVERIFY(window.stopButton().isVisible());
        QVERIFY(!window.playButton().isVisible());
        QVERIFY(window.listBox().isVisible());
        // BK_B = 48 comes from the settings file, so the late-made window takes its colours from
        // the current record.
        QCOMPARE(window.colours().BK_B, 48);
        // Exactly one dialog child, the playlist window; the alarm list was never asked for.
        QCOMPARE(dlg->findChildren<QDialog*>().size(), 1);
        CoreAccess::player(dlg->core()).StopPlayback();
    }

    // The status fonts are made as the window is first shown, whichever way it comes: from
    // a plain start, or from the notification area after a start at login.
    void theStatusFontsAreMadeWhenTheWindowFirstShows() {
        for (const bool fromTray : {false, true}) {
            // Built on the stack and not shown, so each pass decides for itself how the window
            // first appears.
            TestClockWindow dlg(m_dir.path(), m_clock, m_players, m_random, m_tray);
            if (fromTray) {
                // Starting hidden puts it in the tray, which the fake must then report as shown.
                dlg.shell().startHidden();
                QVERIFY(m_tray->isShown());
                dlg.shell().restoreFromTray();
            } else {
                dlg.show();
            }
            const QFont status = dlg.positionWindow().font();
            const QFontMetrics metrics(status);
            QVERIFY(status.pixelSize() >= 8 && status.pixelSize() <= 12);
            QVERIFY(metrics.horizontalAdvance(QStringLiteral("AM")) <= 15 ||
                    status.pixelSize() == 8);
            const auto* title = dlg.findChild<CTitle*>();
            QVERIFY(title);
            QCOMPARE(title->font().pixelSize(), status.pixelSize());
            QCOMPARE(title->font().weight(), QFont::Bold);
        }
    }

    // Painting shows the time the tick last read; only the tick reads the clock.
    void theFaceChangesWithTheTickNotWithPainting() {
        auto dlg = open();
        // Spans x 70 to 298 and y 30 to 79, the middle of the face with 70 px left clear on either
        // side.
        const QRect face(70, 30, 369 - 140, 50);
        const QImage before = dlg->grab(face).toImage();
        // A whole minute, so the shown time would surely differ if painting read the clock.
        m_clock.advance(60000);
        QCOMPARE(dlg->grab(face).toImage(), before);
        Q_EMIT dlg->core().ticked();
        QVERIFY(dlg->grab(face).toImage() != before);
        // Undoes the move so the shared clock is unchanged for later tests.
        m_clock.advance(-60000);
    }

    // The position display has no timer: whatever ends the sound sets it back to 00:00 at
    // once, not at the next minute's repaint.
    void thePositionReadsZeroAsSoonAsTheSoundStops() {
        enum Ending { StopAlarm, Snooze, PlaylistStop };
        for (const Ending ending : {StopAlarm, Snooze, PlaylistStop}) {
            auto dlg = open();
            ClockCore& core = dlg->core();
            core.playlist().AddPlaylistFile(QStringLiteral("/m/a.mp3"));
            CoreAccess::player(core).PlayTrack(0);
            auto* fake = static_cast<FakeMediaPlayer*>(core.player().currentPlayer());
            // 7000 ms reads as 00:07.
            fake->setPosition(7000);
            // The display shows 00:07 only after this call, so the text is set there and not by a
            // timer.
            CoreAccess::player(core).AdvanceTrack();
            QCOMPARE(dlg->positionWindow().text(), QStringLiteral("00:07"));
            switch (ending) {
                case StopAlarm:
                    // Emitting clicked reaches the handler even though these buttons stay hidden
                    // while no alarm rings.
                    Q_EMIT dlg->stopAlarmButton().clicked();
                    break;
                case Snooze:
                    Q_EMIT dlg->snoozeButton().clicked();
                    break;
                case PlaylistStop:
                    Q_EMIT dlg->playListWindow().stopButton().clicked();
                    break;
            }
            QVERIFY(!core.player().isPlaying());
            QCOMPARE(dlg->positionWindow().text(), QStringLiteral("00:00"));
        }
    }

    // A playlist with nothing playable rings the built-in fallback sound: the playlist
    // window shows "Stop", and that "Stop" silences it and ends the ringing.
    void playlistWindowStopEndsTheFallback() {
        auto dlg = open();
        const qint64 start = m_clock.nowMs();
        const qint64 now = start / 1000;
        // The start of the next local minute: at 10:15:42, now − 42 + 60 lands on 10:16:00.
        const qint64 minute = now - localTimeAt(now).second + 60;
        dlg->core().alarms().AddAlarmEntry(timeText(localTimeAt(minute)) +
                                           QStringLiteral(";FREQ=Every Day"));
        dlg->core().playlist().AddPlaylistFile(QStringLiteral("/gone/a.mp3"));
        // The only entry fails to open, so nothing in the playlist can play and the fallback sound
        // must ring.
        m_players.failOnOpen(QStringLiteral("/gone/a.mp3"));
        CPlayListDlg& window = dlg->playListWindow();
        // Shown before the alarm rings, so its buttons must follow the change while it is on
        // screen.
        window.show();
        CoreAccess::tickTo(dlg->core(), m_clock, minute * 1000);
        QVERIFY(dlg->core().ticker().isRinging());
        QVERIFY(dlg->core().ticker().fallbackPlayer() != nullptr);
        QVERIFY(window.stopButton().isVisible());
        QVERIFY(!window.playButton().isVisible());

        QTest::mouseClick(&window.stopButton(), Qt::LeftButton, {}, QPoint(20, 10));
        // Stop releases the fallback player at once.
        QVERIFY(dlg->core().ticker().fallbackPlayer() == nullptr);
        QVERIFY(window.playButton().isVisible());
        m_clock.advance(1000);
        // Ringing ends only at the next tick, one second on.
        CoreAccess::ticker(dlg->core()).tick();
        QVERIFY(!dlg->core().ticker().isRinging());
        QVERIFY(dlg->optionsButton().isVisible());
        QVERIFY(!dlg->stopAlarmButton().isVisible());
        // Puts the shared clock back to where this test found it.
        m_clock.set(start);
    }
};

// Makes the application and runs every private slot in order, each _data row in turn.
QTEST_MAIN(TestClockDlg)
#include "tst_clockdlg.moc"
