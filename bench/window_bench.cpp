// The same operations with the playlist window attached, as the program runs them: every
// model signal reaches a list view and its selection, and the view lays out and paints.
#include "fixtures.h"
#include "playlist/playlistdlg.h"
#include "playlist/title.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kPlaylistRows = 10000;
constexpr int kRemovedRows = 5000;

// No wake timer nor sleep lock is given: the machine is never woken or kept awake by a
// benchmark.
ClockServices coreIn(const QString& dir, RandomSource& random) {
    ClockServices services;
    services.dataDir = dir;
    services.random = &random;
    return services;
}

struct Window {
    QTemporaryDir dir;
    SeededRandom random{1};
    ClockCore core{coreIn(dir.path(), random)};
    Playlist& playlist = core.playlist();
    std::unique_ptr<CPlayListDlg> dlg;

    explicit Window(bool shown) {
        dlg = std::make_unique<CPlayListDlg>(core);
        if (shown) {
            dlg->show();
            QApplication::processEvents();
        }
    }
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

// Start-up: the window is built but hidden when the playlist file is read.
void BM_WindowReadPlaylistFile(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>(false);
        bench::writeFile(window->file("orvik.pl"), bench::playlistFile(kPlaylistRows));
        state.ResumeTiming();
        window->playlist.ReadPlaylistFile();
        QApplication::processEvents();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowReadPlaylistFile)->Unit(benchmark::kMillisecond);

// "- Remove" with 5,000 rows selected in the list: one shift-click range (step 1) or every
// other row picked with Ctrl (step 2).
void BM_WindowRemoveSelected(benchmark::State& state) {
    const int step = int(state.range(0));
    const int first = step == 1 ? 2500 : 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>(true);
        bench::writeFile(window->file("orvik.pl"), bench::playlistFile(kPlaylistRows));
        window->playlist.ReadPlaylistFile();
        window->dlg->playlist().RefillShufflePool();
        QApplication::processEvents();
        CImgList& list = window->dlg->listBox();
        {
            // Built in a scope of its own: the user's clicks leave the selection model the
            // only holder of the picked rows, and so must the benchmark.
            QItemSelection picked;
            for (int i = 0; i < kRemovedRows; i += step == 1 ? kRemovedRows : 1) {
                const int top = first + i * step;
                const int bottom = step == 1 ? top + kRemovedRows - 1 : top;
                picked.select(list.model()->index(top, 0), list.model()->index(bottom, 0));
            }
            list.selectionModel()->select(picked, QItemSelectionModel::ClearAndSelect);
        }
        list.selectionModel()->setCurrentIndex(list.model()->index(first, 0),
                                               QItemSelectionModel::NoUpdate);
        QApplication::processEvents();
        state.ResumeTiming();
        window->dlg->RemoveSelected();
        QApplication::processEvents();
        state.PauseTiming();
        if (window->dlg->playlist().count() != kPlaylistRows - kRemovedRows) {
            state.SkipWithError("the selection was not removed");
        }
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowRemoveSelected)->ArgName("step")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// "+ Add" with a 10,000-line M3U chosen, the list window open.
void BM_WindowImportM3u(benchmark::State& state) {
    QTemporaryDir m3uDir;
    const QString m3u = m3uDir.filePath("party.m3u");
    bench::writeFile(m3u, bench::m3uFile(kPlaylistRows));
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>(true);
        state.ResumeTiming();
        window->dlg->playlist().AddChosenFile(m3u);
        QApplication::processEvents();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowImportM3u)->Unit(benchmark::kMillisecond);

// The repaint of one title ticker frame: its 367 x 15 strip, text included.
void BM_TitleFrame(benchmark::State& state) {
    CTitle title;
    title.setGeometry(1, 85, 367, 15);
    title.SetText(QStringLiteral("Artist 7 - Track number 1234"));
    QImage frame(title.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        title.render(&frame);
    }
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
