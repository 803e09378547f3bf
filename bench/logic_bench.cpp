// The logic on its own, no window attached: the file formats, the alarm check, the ticker.
#include "alarms/alarmlistmodel.h"
#include "alarms/alarmschedule.h"
#include "app/alarmticker.h"
#include "fixtures.h"
#include "playlist/playlist.h"
#include "playlist/ticker.h"
#include "settings/defaults.h"
#include "settings/settings.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kPlaylistRows = 10000;
constexpr int kRemovedRows = 5000;

// A data directory holding a 10,000-entry orvik.pl.
struct PlaylistDir {
    QTemporaryDir dir;
    PlaylistDir() {
        // BM_RemoveSelected writes the file afresh before each load, so every iteration starts
        // from the full 10,000 rows.
        bench::writeFile(dir.filePath("orvik.pl"), bench::playlistFile(kPlaylistRows));
    }
    std::unique_ptr<Playlist> load() const {
        auto playlist = std::make_unique<Playlist>();
        playlist->setDataDir(dir.path());
        playlist->ReadPlaylistFile();
        // load refills the shuffle pool after the read, so that refill stays outside the timed
        // part of BM_RemoveSelected.
        playlist->RefillShufflePool();
        return playlist;
    }
};

// Every row `step` apart from `first`, `kRemovedRows` of them.
QList<int> selection(int first, int step) {
    QList<int> rows;
    for (int i = 0; i < kRemovedRows; ++i) {
        // selection(2500, 1) gives rows 2500 to 7499 and selection(0, 2) gives 0, 2, ... 9998,
        // both inside the 10,000 rows.
        rows.append(first + i * step);
    }
    return rows;
}

void BM_ReadPlaylistFile(benchmark::State& state) {
    const PlaylistDir data;
    for (auto _ : state) {
        Playlist playlist;
        playlist.setDataDir(data.dir.path());
        playlist.ReadPlaylistFile();
        benchmark::DoNotOptimize(playlist.count());
    }
}
BENCHMARK(BM_ReadPlaylistFile)->Unit(benchmark::kMillisecond);

// One shift-click range (step 1) or every other row picked with Ctrl (step 2).
void BM_RemoveSelected(benchmark::State& state) {
    const PlaylistDir data;
    // Step 1 starts at 2500, so the range sits in the middle of the list.
    const QList<int> rows = selection(state.range(0) == 1 ? 2500 : 0, int(state.range(0)));
    for (auto _ : state) {
        // Rewriting and reloading sit outside the timing, so only RemoveSelected is measured; each
        // iteration needs a full list again because the previous one removed half of it.
        state.PauseTiming();
        bench::writeFile(data.dir.filePath("orvik.pl"), bench::playlistFile(kPlaylistRows));
        auto playlist = data.load();
        state.ResumeTiming();
        playlist->RemoveSelected(rows);
        benchmark::DoNotOptimize(playlist->count());
    }
}
BENCHMARK(BM_RemoveSelected)->ArgName("step")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ImportM3u(benchmark::State& state) {
    QTemporaryDir dir;
    const QString m3u = dir.filePath("party.m3u");
    bench::writeFile(m3u, bench::m3uFile(kPlaylistRows));
    for (auto _ : state) {
        state.PauseTiming();
        // The saved playlist is deleted, so each import starts without the playlist file an
        // earlier iteration may have written.
        QFile::remove(dir.filePath("orvik.pl"));
        Playlist playlist;
        playlist.setDataDir(dir.path());
        state.ResumeTiming();
        benchmark::DoNotOptimize(playlist.AddChosenFile(m3u));
    }
}
BENCHMARK(BM_ImportM3u)->Unit(benchmark::kMillisecond);

void BM_SettingsLoad(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("orvik.con");
    // The file holds the default settings as formatSettings writes them, so each load parses a
    // whole file.
    bench::writeFile(path, formatSettings(Settings{}));
    for (auto _ : state) {
        Settings settings;
        benchmark::DoNotOptimize(loadSettingsFile(path, settings));
    }
}
BENCHMARK(BM_SettingsLoad)->Unit(benchmark::kMicrosecond);

void BM_SettingsSave(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("orvik.con");
    const Settings settings;
    for (auto _ : state) {
        // Each iteration writes the same defaults to the same path again.
        benchmark::DoNotOptimize(saveSettingsFile(path, settings));
    }
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMicrosecond);

// The check at a change of minute, over alarms none of which is due: the whole list is read.
void BM_DueAlarm(benchmark::State& state) {
    AlarmListModel alarms;
    bench::fillAlarms(alarms, int(state.range(0)));
    // Local noon: fillAlarms makes only AM times, so no alarm is due and every row is read.
    const qint64 noon = QDateTime(QDate(2031, 3, 14), QTime(12, 0)).toSecsSinceEpoch();
    for (auto _ : state) {
        benchmark::DoNotOptimize(AlarmTicker::dueAlarm(alarms, noon));
    }
}
BENCHMARK(BM_DueAlarm)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The next moment an alarm is due, worked out again each time the list changes.
void BM_NextAlarmDue(benchmark::State& state) {
    AlarmListModel alarms;
    bench::fillAlarms(alarms, int(state.range(0)));
    // The same noon as BM_DueAlarm; 10 and 1000 alarms show how the search grows with the list.
    const qint64 noon = QDateTime(QDate(2031, 3, 14), QTime(12, 0)).toSecsSinceEpoch();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nextAlarmDue(alarms, noon));
    }
}
BENCHMARK(BM_NextAlarmDue)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TickerStep(benchmark::State& state) {
    TickerMotion motion;
    // Text, background and pulse take the default settings, with the pulse starting at the
    // background colour.
    motion.setTarget(kDefaultText);
    motion.setBackground(kDefaultBackground);
    motion.setPulse(kDefaultBackground);
    for (auto _ : state) {
        // Each iteration advances the motion one step; pulse is read so the step's result is kept.
        motion.step();
        benchmark::DoNotOptimize(motion.pulse());
    }
}
BENCHMARK(BM_TickerStep);

}  // namespace
