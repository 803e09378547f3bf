#include "alarms/alarmlistdlg.h"
#include "controls/contrast.h"
#include "playlist/playlistdlg.h"
#include "support/fakeclock.h"
#include "support/fakeplayer.h"
#include "support/testwindows.h"

#include <QtTest>

// The second column of both list boxes (the alarms' frequencies, the playlist's "Playing")
// must be readable on every row: the pixels drawn there, not the colour asked for.
namespace {

Rgb rgbOf(QRgb pixel) {
    return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

// The text pixel that stands out most from the row's own background, which is the colour of
// the glyphs' solid parts: antialiased edges only lie between it and the background.
double strongestContrast(const QImage& image, const QRect& area) {
    const Rgb background = rgbOf(image.pixel(area.left() - 2, area.center().y()));
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            best = std::max(best, contrastRatio(rgbOf(image.pixel(x, y)), background));
        }
    }
    return best;
}

// Where a second column's text of a row is drawn, from its left edge.
QRect textArea(int row, int left, int width) {
    return {left, row * SkinnedList::kRowHeight + 2, width, SkinnedList::kRowHeight - 4};
}

}  // namespace

class TestRowTexts : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakePlayerFactory m_players;
    ScriptedRandom m_random{{0}};

private Q_SLOTS:
    void frequencyTextsReadOnEveryRow() {
        TestAlarmListWindow dlg;
        dlg.setDataDir(m_dir.path());
        for (int i = 0; i < 3; ++i) {
            dlg.model().AddAlarmEntry(QStringLiteral("7:00 AM;FREQ=Every Wednesday"));
        }
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        CAImgList& list = dlg.list();
        list.setCurrentIndex(list.model()->index(1, 0));  // even, selected, even
        const QImage image = list.viewport()->grab().toImage();
        for (int row = 0; row < 3; ++row) {
            const double ratio = strongestContrast(image, textArea(row, 273, 70));
            QVERIFY2(ratio >= kReadableContrast,
                     qPrintable(QStringLiteral("row %1: %2:1").arg(row).arg(ratio)));
        }
        list.clearSelection();  // the odd row's own stripe
        const double odd =
            strongestContrast(list.viewport()->grab().toImage(), textArea(1, 273, 70));
        QVERIFY2(odd >= kReadableContrast, qPrintable(QString::number(odd)));
    }

    void playingReadsOnEveryRow() {
        TestPlayListWindow dlg(m_players.factory(), m_random);
        dlg.setDataDir(m_dir.path());
        for (const char* path : {"/m/a.mp3", "/m/b.mp3"}) {
            dlg.playlist().AddPlaylistFile(QString::fromLatin1(path));
        }
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        CImgList& list = dlg.listBox();
        for (int row = 0; row < 2; ++row) {
            for (bool selected : {false, true}) {
                dlg.playlist().ClearStatus();
                dlg.playlist().SetItemStatus(row, QStringLiteral("Playing"));
                list.clearSelection();
                if (selected) {
                    list.selectionModel()->select(dlg.playlist().index(row),
                                                  QItemSelectionModel::Select);
                }
                const double ratio =
                    strongestContrast(list.viewport()->grab().toImage(), textArea(row, 313, 40));
                QVERIFY2(ratio >= kReadableContrast,
                         qPrintable(QStringLiteral("row %1, selected %2: %3:1")
                                        .arg(row)
                                        .arg(selected)
                                        .arg(ratio)));
            }
        }
    }
};

QTEST_MAIN(TestRowTexts)
#include "tst_rowtexts.moc"
