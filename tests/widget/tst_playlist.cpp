/*
 * Exercises the playlist window built as a TestPlayListWindow over a fake player factory and
 * scripted random values. The window is checked for its layout, the pixels of its panel and rows,
 * name shortening, the Play and Stop buttons sharing one place, the context menu, the keys that
 * hide it, adding through a file dialog and removing rows. open() fills the playlist model before
 * showing the window, and rows are clicked at the fixed positions row() gives. Modal dialogs and
 * menus block the call that opens them, so each test queues a zero-delay timer beforehand to
 * inspect and answer them.
 */
#include "playlist/playlistdlg.h"
#include "support/fakeclock.h"
#include "support/fakeplayer.h"
#include "support/testwindows.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestPlaylist : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Shared by every test and records each file opened, so a test that checks the log clears it
    // first.
    FakePlayerFactory m_players;
    ScriptedRandom m_random{{0}};

    // Returns the test window through its base type. The data directory is set before any entry is
    // added, so the playlist file checked in addFromDialogListsAnyCaseAndAppends lands in the
    // temporary directory.
    std::unique_ptr<CPlayListDlg> open(const QStringList& paths = {}) {
        auto dlg = std::make_unique<TestPlayListWindow>(m_players.factory(), m_random);
        dlg->setDataDir(m_dir.path());
        for (const QString& p : paths) {
            dlg->playlist().AddPlaylistFile(p);
        }
        dlg->show();
        return dlg;
    }

    // Grabs the widget afresh each call and drops alpha, so results compare as 0xRRGGBB.
    static QRgb at(QWidget& w, int x, int y) { return w.grab().toImage().pixel(x, y) & 0xFFFFFF; }
    // Rows are 16 px tall, so this is the middle of row n; row(2) is (200, 40).
    static QPoint row(int n) { return {200, n * 16 + 8}; }

    // Answers the next file dialog: `check` runs on it first, then `file` is typed and taken.
    static void answerFileDialog(const QString& file, std::function<void(QFileDialog*)> check) {
        // A zero delay fires once the dialog's own event loop is running, inside the blocking call
        // that opened it.
        QTimer::singleShot(0, [file, check] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            check(dialog);
            // The name field has the focus, so selectFile() would leave it as it is.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                name->setText(file);
            }
            static_cast<QDialog*>(dialog)->accept();
            if (dialog->isVisible()) {
                dialog->reject();  // refused: fail the test rather than hang it
            }
        });
    }

private Q_SLOTS:
    void layout() {
        auto dlg = open();
        QCOMPARE(dlg->size(), QSize(369, 228));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Play List"));
        QVERIFY(dlg->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dlg->closeButton().geometry(), QRect(353, 2, 14, 14));
        QCOMPARE(dlg->addButton().geometry(), QRect(5, 198, 72, 20));
        QCOMPARE(dlg->removeButton().geometry(), QRect(82, 198, 72, 20));
        QCOMPARE(dlg->playButton().geometry(), QRect(292, 198, 72, 20));
        QCOMPARE(dlg->stopButton().geometry(), QRect(292, 198, 72, 20));
        QCOMPARE(dlg->listBox().geometry(), QRect(0, 23, 368, 161));
        // An empty playlist keeps the list hidden.
        QVERIFY(dlg->listBox().isHidden());

        QWidget main;
        main.setGeometry(100, 100, 369, 145);
        dlg->placeBelow(main);
        // The window is placed 2 px below the owner at the same x: the owner's bottom at 100 + 145
        // = 245 puts the top at 247.
        QCOMPARE(dlg->geometry(), QRect(100, 247, 369, 228));
    }

    void panelOutlineWrapsPerChannel() {
        auto dlg = open();
        Colours colours;
        colours.AC_R = 5;
        colours.BK_G = 10;
        dlg->setColours(colours);
        // Each channel wraps on its own. The outline is the accent less 10, so AC_R 5 gives 251
        // while the default 86 gives 76.
        QCOMPARE(at(*dlg, 200, 18), qRgb(251, 76, 76) & 0xFFFFFFu);   // title strip's edge
        QCOMPARE(at(*dlg, 200, 188), qRgb(251, 76, 76) & 0xFFFFFFu);  // bottom bar's edge
        QCOMPARE(at(*dlg, 200, 200), qRgb(5, 86, 86) & 0xFFFFFFu);
        // Here BK_G 10 less 25 wraps to 241, while the default 50 less 25 gives 25.
        QCOMPARE(at(*dlg, 0, 100), qRgb(25, 241, 25) & 0xFFFFFFu);  // frame: BK - 25
        QCOMPARE(at(*dlg, 200, 10), 0x565656u);
    }

    void rowPixels() {
        auto dlg = open({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
        CImgList& list = dlg->listBox();
        QVERIFY(list.isVisibleTo(dlg.get()));
        // Rows alternate between two fills, and the space below the last row shows the dark fill.
        QCOMPARE(at(*list.viewport(), row(0).x(), row(0).y()), 0xE1EBF5u);
        QCOMPARE(at(*list.viewport(), row(1).x(), row(1).y()), 0xD7E1F3u);
        QCOMPARE(at(*list.viewport(), row(2).x(), row(2).y()), 0xE1EBF5u);
        QCOMPARE(at(*list.viewport(), 200, 100), 0x323232u);  // below the rows

        list.selectionModel()->select(dlg->playlist().index(1), QItemSelectionModel::Select);
        const QRgb highlight = list.palette().color(QPalette::Active, QPalette::Highlight).rgb();
        // A selected row is painted with the palette's active highlight, and its neighbours keep
        // their fills.
        QCOMPARE(at(*list.viewport(), row(1).x(), row(1).y()), highlight & 0xFFFFFF);
        QCOMPARE(at(*list.viewport(), row(0).x(), row(0).y()), 0xE1EBF5u);
    }

    void longNamesAreShortened() {
        const QString n45(45, QLatin1Char('n'));
        const QString n46 = n45 + QLatin1Char('x');
        QCOMPARE(CImgListDelegate::shortName(n45), n45);
        // Names of up to 45 characters stay whole; 46 characters are cut to 42 plus "...", which
        // is 45 again.
        QCOMPARE(CImgListDelegate::shortName(n46), QString(42, QLatin1Char('n')) + "...");
        QCOMPARE(CImgListDelegate::shortName(QString()), QString());
    }

    void playAndStopShareOnePlace() {
        // Earlier tests may have opened files, so the log is cleared before its contents are
        // compared.
        m_players.clearLog();
        // Two entries share the name "Song", so the checks show which one was opened by its path.
        auto dlg = open({"/m/a.mp3", "/one/Song.mp3", "/two/Song.mp3"});
        QVERIFY(!dlg->playButton().isHidden());
        QVERIFY(dlg->stopButton().isHidden());

        CImgList& list = dlg->listBox();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row(1));
        QTest::mouseClick(&dlg->playButton(), Qt::LeftButton);
        QCOMPARE(m_players.opened(), QStringList({"/one/Song.mp3"}));
        QVERIFY(dlg->playButton().isHidden());
        QVERIFY(!dlg->stopButton().isHidden());
        QCOMPARE(dlg->playlist().status(1), QStringLiteral("Playing"));

        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row(2));
        // A double click plays at once. The Playing mark moves from row 1 to row 2 without
        // pressing Stop.
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row(2));
        QCOMPARE(m_players.opened().last(), QStringLiteral("/two/Song.mp3"));
        QCOMPARE(dlg->playlist().status(1), QString());
        QCOMPARE(dlg->playlist().status(2), QStringLiteral("Playing"));

        QTest::mouseClick(&dlg->stopButton(), Qt::LeftButton);
        QVERIFY(!dlg->playButton().isHidden());
        QVERIFY(dlg->stopButton().isHidden());
        // Stop leaves no current player and clears the mark.
        QCOMPARE(m_players.current(), nullptr);
        QCOMPARE(dlg->playlist().status(2), QString());
    }

    void contextMenuSelectsAndShowsChecks() {
        auto dlg = open({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
        // Shuffle starts on, so triggering it in the menu turns it off and emits playOrderChanged
        // once.
        dlg->core().setShuffle(true);
        QSignalSpy toggled(&dlg->core(), &ClockCore::playOrderChanged);
        CImgList& list = dlg->listBox();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row(0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, row(2));
        QCOMPARE(list.selectionModel()->selectedRows().size(), 2);

        QStringList texts;
        QStringList subTexts;
        bool shuffleChecked = false;
        // Starts true and becomes false only if an unchecked Repeat item is seen.
        bool repeatChecked = true;
        QString defaultText;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                return;
            }
            for (QAction* a : menu->actions()) {
                texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
                if (QMenu* sub = a->menu()) {
                    for (QAction* s : sub->actions()) {
                        subTexts << (s->isSeparator() ? QStringLiteral("-") : s->text());
                        // The checked state is read before trigger() in the same pass, so it shows
                        // the state as the menu opened.
                        shuffleChecked |= s->text() == "Shuffle" && s->isChecked();
                        repeatChecked &= !(s->text() == "Repeat" && !s->isChecked());
                        if (s->text() == "Shuffle") {
                            s->trigger();
                        }
                    }
                }
            }
            defaultText = menu->defaultAction() ? menu->defaultAction()->text() : QString();
            menu->close();
        });
        const QPoint at = row(1);
        // The press, then an explicit context menu event, then the release. The event is sent
        // directly rather than relying on the simulated press to raise the menu.
        QTest::mousePress(list.viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &request);
        QTest::mouseRelease(list.viewport(), Qt::RightButton, {}, at);

        QCOMPARE(texts, QStringList({"Play", "Stop", "Remove", "-", "Playlist"}));
        QCOMPARE(subTexts, QStringList({"Shuffle", "Repeat", "-", "Add..."}));
        QCOMPARE(defaultText, QStringLiteral("Play"));
        QVERIFY(shuffleChecked);
        QVERIFY(!repeatChecked);
        const QModelIndexList selected = list.selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        // Right-clicking row 1, which was not part of the two selected rows, leaves only row 1
        // selected.
        QCOMPARE(selected.first().row(), 1);
        QCOMPARE(dlg->player().shuffle(), 0);
        QCOMPARE(toggled.count(), 1);
        // The flip is saved by the core, with no main window to do it.
        QFile saved(dlg->core().settingsPath());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("SHUFFLE=0\r\n"));
    }

    void closeEscapeAndEnterHide() {
        auto dlg = open();
        QTest::mouseClick(&dlg->closeButton(), Qt::LeftButton);
        QVERIFY(dlg->isHidden());
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
            dlg->show();
            QTest::keyClick(dlg.get(), key);
            QVERIFY2(dlg->isHidden(), key == Qt::Key_Escape ? "Escape" : "Return");
        }
    }

    void addFromDialogListsAnyCaseAndAppends() {
        QTemporaryDir music;
        // The upper-case extension checks that the dialog's filter ignores case, while the text
        // file must not be listed.
        for (const char* name : {"Wake.MP3", "notes.txt", "short.m3u"}) {
            QFile file(music.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(name == QByteArray("short.m3u") ? "abc\r\nxy\r\n" : "x");
        }
        // Removing the stored playlist makes the file read below hold only this add.
        QFile::remove(m_dir.filePath("orvik.pl"));
        auto dlg = open();
        QStringList listed;
        answerFileDialog(music.filePath("Wake.MP3"), [&](QFileDialog* dialog) {
            dialog->setDirectory(music.path());
            auto* model = dialog->findChild<QFileSystemModel*>();
            if (!model) {
                return;
            }
            const QModelIndex root = model->index(music.path());
            (void)QTest::qWaitFor([&] { return model->rowCount(root) >= 2; }, 5000);
            for (int r = 0; r < model->rowCount(root); ++r) {
                listed << model->index(r, 0, root).data().toString();
            }
        });
        dlg->AddFromDialog();
        listed.sort();
        QCOMPARE(listed, QStringList({"Wake.MP3", "short.m3u"}));
        QCOMPARE(dlg->playlist().count(), 1);
        // The shown name is the file name without its extension.
        QCOMPARE(dlg->playlist().entries().at(0).sName, QStringLiteral("Wake"));
        QFile stored(m_dir.filePath("orvik.pl"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), "FILE=" + music.filePath("Wake.MP3").toUtf8() + "\r\n");
        QVERIFY(dlg->listBox().isVisibleTo(dlg.get()));

        // An empty M3U import into an empty playlist shows the empty list until a removal.
        auto empty = open();
        answerFileDialog(music.filePath("short.m3u"), [](QFileDialog*) {});
        empty->AddFromDialog();
        // The M3U file holds no usable entries, so nothing is added, yet the list is shown.
        QCOMPARE(empty->playlist().count(), 0);
        CImgList& list = empty->listBox();
        QVERIFY(list.isVisibleTo(empty.get()));
        Colours colours;
        colours.BK_R = 0;
        empty->setColours(colours);
        QCOMPARE(at(*list.viewport(), 200, 10), 0x003232u);  // the window's background
        QCOMPARE(at(*list.viewport(), 200, 30), 0x323232u);  // the dark fill from y 23
        QCOMPARE(at(*list.viewport(), 200, 160), 0x323232u);
        // Remove with nothing selected still hides the empty list.
        QTest::mouseClick(&empty->removeButton(), Qt::LeftButton);
        QVERIFY(list.isHidden());
    }

    void removesRowsPickedOneByOne() {
        auto dlg = open({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3", "/m/e.mp3"});
        CImgList& list = dlg->listBox();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row(1));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, row(3));
        QTest::mouseClick(&dlg->removeButton(), Qt::LeftButton);
        QStringList names;
        for (int i = 0; i < list.model()->rowCount(); ++i) {
            names << list.model()->index(i, 0).data().toString();
        }
        QCOMPARE(names, QStringList({"a", "c", "e"}));
        QVERIFY(list.selectionModel()->selectedRows().isEmpty());
        // The current row was d, clicked last; e moves up into its row 2.
        QCOMPARE(list.currentIndex().row(), 2);  // d had the focus: now e, which took its place
        QCoreApplication::processEvents();       // the view lays out its rows again
        QCOMPARE(list.indexAt(row(2)).row(), 2);
        // Only three rows remain, so the position of the fourth row hits nothing.
        QVERIFY(!list.indexAt(row(3)).isValid());
    }

    void cancelledDialogChangesNothing() {
        auto dlg = open();
        QTimer::singleShot(0, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // Closing the dialog without choosing counts as a cancel: nothing is added and the
                // list stays hidden.
                modal->close();
            }
        });
        dlg->AddFromDialog();
        QCOMPARE(dlg->playlist().count(), 0);
        QVERIFY(dlg->listBox().isHidden());
    }
};

QTEST_MAIN(TestPlaylist)
#include "tst_playlist.moc"
