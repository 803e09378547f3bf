// How long destroying a playing player holds up the GUI thread. Stopping a pipeline waits on
// the sound server, so it happens on a thread of its own; what is left here is handing it
// over. With a sound server running, the first argument 0 measures its sink.
#include "platform/gst/gstplayer.h"
#include "platform/gst/gsttone.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Sets TIVORA_AUDIO_SINK (unsets it for an empty description) for its lifetime.
class SinkChoice {
public:
    explicit SinkChoice(const char* description) : m_saved(qgetenv("TIVORA_AUDIO_SINK")) {
        if (*description) {
            setenv("TIVORA_AUDIO_SINK", description, 1);
        } else {
            unsetenv("TIVORA_AUDIO_SINK");
        }
    }
    ~SinkChoice() {
        if (m_saved.isNull()) {
            unsetenv("TIVORA_AUDIO_SINK");
        } else {
            setenv("TIVORA_AUDIO_SINK", m_saved.constData(), 1);
        }
    }
    SinkChoice(const SinkChoice&) = delete;
    SinkChoice& operator=(const SinkChoice&) = delete;

private:
    QByteArray m_saved;
};

// Plays until the sound has run a while (or, without a working sink, gives up waiting).
void playAWhile(MediaPlayer& player) {
    player.play();
    const QDeadlineTimer deadline(5s);
    while (player.positionMs() < 300 && !player.hasFailed() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(10ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void BM_DestroyPlayingPlayer(benchmark::State& state) {
    const SinkChoice sink(state.range(0) ? "fakesink sync=true" : "");
    const QString path = state.range(1)
                             ? QString::fromLatin1(kBuiltInTonePath)
                             : QStringLiteral(TIVORA_SOURCE_SOUND_DIR "/Default Alarm Sound 1.wma");
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<MediaPlayer> player = gstPlayerFactory()(path);
        playAWhile(*player);
        state.ResumeTiming();
        player.reset();
    }
}
BENCHMARK(BM_DestroyPlayingPlayer)
    ->ArgNames({"fakesink", "tone"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
