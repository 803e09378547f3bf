#include "controls/skin.h"
#include "playlist/playlistdlg.h"
#include "support/fakeclock.h"
#include "support/fakeplayer.h"
#include "support/testwindows.h"

#include <QCursor>
#include <QTemporaryDir>
#include <QtTest>

// A skinned button that appears under a mouse that does not move, as "Stop" does where
// "Play" was just clicked, shows the face of a button under the mouse.
class TestHoverSwap : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakePlayerFactory m_players;
    ScriptedRandom m_random{{0}};

    // A point of the face away from the caption and the rounded corners.
    static constexpr QPoint kFacePoint{6, 10};

    static QRgb facePixel(const char* face) { return skinImage(face).toImage().pixel(kFacePoint); }

private Q_SLOTS:
    void stopAppearingUnderTheMouseShowsItsHoverFace() {
        QVERIFY(facePixel("button_hover") != facePixel("button_normal"));
        TestPlayListWindow dlg(m_players.factory(), m_random);
        dlg.setDataDir(m_dir.path());
        dlg.playlist().AddPlaylistFile(QStringLiteral("/m/a.mp3"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        COrvButton& play = dlg.playButton();
        COrvButton& stop = dlg.stopButton();
        QCursor::setPos(play.mapToGlobal(play.rect().center()));
        QTRY_VERIFY(play.underMouse());

        dlg.listBox().setCurrentIndex(dlg.playlist().index(0));
        dlg.PlaySelected();
        QVERIFY(play.isHidden());
        QVERIFY(!stop.isHidden());
        QCoreApplication::processEvents();
        QCOMPARE(QColor(stop.grab().toImage().pixel(kFacePoint)),
                 QColor(facePixel("button_hover")));

        // And back: "Play" comes back under the same still mouse.
        dlg.StopPlayback();
        QVERIFY(!play.isHidden());
        QCoreApplication::processEvents();
        QCOMPARE(QColor(play.grab().toImage().pixel(kFacePoint)),
                 QColor(facePixel("button_hover")));
    }
};

QTEST_MAIN(TestHoverSwap)
#include "tst_hoverswap.moc"
