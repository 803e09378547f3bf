#include "platform/gst/gstplayer.h"
#include "platform/gst/gsttone.h"
#include "support/eventloop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gst/gst.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

const QString kAudio = QStringLiteral(TIVORA_TEST_DATA "/audio/");
constexpr qint64 kToneMs = 1500;  // every tone.* fixture
constexpr const char* kTestSink = "fakesink sync=true";

class GstPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Read when a player is opened: the tests need no sound server.
        setenv("TIVORA_AUDIO_SINK", kTestSink, 1);
        ensureCoreApplication();  // queued failure reports need an event loop
    }
};

// Samples one player as the caller's end-of-track step would, and remembers anything that
// breaks the end/position rule.
struct Watch {
    QString file;
    std::unique_ptr<MediaPlayer> player;
    int failures = 0;
    bool sawMiddle = false;  // a position strictly between start and end
    bool sawEnd = false;
    bool endWentAway = false;
    bool wentBack = false;
    qint64 previous = 0;

    void open(const QString& path) {
        player = gstPlayerFactory()(path);
        player->setFailureHandler([this] { ++failures; });
    }
    void restart() {
        player->play();
        sawMiddle = sawEnd = endWentAway = wentBack = false;
        previous = 0;
    }
    void sample() {
        const qint64 end = player->endMs();
        const qint64 position = player->positionMs();
        if (end == position) {
            sawEnd = true;
        } else if (sawEnd) {
            endWentAway = true;
        }
        sawMiddle = sawMiddle || (position > 0 && position < end);
        wentBack = wentBack || position < previous;
        previous = position;
    }
};

TEST_F(GstPlayerTest, PlaysEachFormatToItsEndAndRestarts) {
    // A name that breaks naive path-to-URI conversion.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString awkward = dir.filePath(QStringLiteral("Wake up #2 100% f\u00e7ade.mp3"));
    ASSERT_TRUE(QFile::copy(kAudio + "tone.mp3", awkward));

    const QString files[] = {kAudio + "tone.wav", kAudio + "tone.mp3", kAudio + "tone.wma",
                             awkward};
    std::vector<Watch> watches(std::size(files));  // never grows: handlers point into it
    // All play at once, so the suite waits for one track's length, not four.
    for (std::size_t i = 0; i < watches.size(); ++i) {
        Watch& w = watches[i];
        w.file = files[i];
        w.open(w.file);
        ASSERT_FALSE(w.player->hasFailed()) << w.file.toStdString();
        w.player->setVolume(700);
        w.player->play();
        // Before the length is known, a playing track must not look finished.
        EXPECT_NE(w.player->endMs(), w.player->positionMs()) << w.file.toStdString();
    }

    auto allEnded = [&] {
        bool ended = true;
        for (Watch& w : watches) {
            w.sample();
            ended = ended && w.sawEnd;
        }
        return ended;
    };
    ASSERT_TRUE(runUntil(allEnded));
    // A few more looks, so an end that does not hold is caught.
    for (int i = 0; i < 3; ++i) {
        pumpEvents(20ms);
        allEnded();
    }

    for (Watch& w : watches) {
        SCOPED_TRACE(w.file.toStdString());
        EXPECT_FALSE(w.player->hasFailed());
        EXPECT_EQ(w.failures, 0);
        EXPECT_TRUE(w.sawMiddle);
        EXPECT_FALSE(w.endWentAway);
        EXPECT_FALSE(w.wentBack);
        EXPECT_NEAR(w.player->endMs(), kToneMs, 120);
        EXPECT_EQ(w.player->positionMs(), w.player->endMs());

        // play() on a finished track starts it over; its length is known by now.
        w.restart();
        EXPECT_NE(w.player->endMs(), w.player->positionMs());
    }

    auto allInMiddle = [&] {
        bool middle = true;
        for (Watch& w : watches) {
            w.sample();
            middle = middle && (w.sawMiddle || w.player->hasFailed());
        }
        return middle;
    };
    ASSERT_TRUE(runUntil(allInMiddle));
    for (Watch& w : watches) {
        SCOPED_TRACE(w.file.toStdString());
        EXPECT_FALSE(w.sawEnd);
        // Destroyed mid-play: must stop cleanly, with nothing left to fire afterwards.
        w.player.reset();
    }
    pumpEvents(50ms);
}

TEST_F(GstPlayerTest, PlayMidTrackStartsFromTheBeginning) {
    Watch w;
    w.open(kAudio + "tone.wav");
    w.player->play();
    ASSERT_TRUE(runUntil([&] { return w.player->positionMs() >= 700; }));
    const qint64 reached = w.player->positionMs();
    w.player->play();
    ASSERT_TRUE(runUntil([&] { return w.player->positionMs() < reached; }));
    EXPECT_NE(w.player->endMs(), w.player->positionMs());
}

// An alarm's first track is opened ahead and played once its preroll is long done: it
// prerolls again and plays from its start to its end.
TEST_F(GstPlayerTest, OpenedAheadPlaysFromTheStartToTheEnd) {
    GstPlayer player(kAudio + "tone.wav");
    ASSERT_TRUE(runUntil([&] { return player.endMs() > 0; }));  // prerolled
    pumpEvents(300ms);
    player.play();
    ASSERT_TRUE(runUntil([&] { return player.positionMs() > 0; }));
    EXPECT_LT(player.positionMs(), 700);
    ASSERT_TRUE(runUntil([&] { return player.endMs() == player.positionMs(); }));
    EXPECT_FALSE(player.hasFailed());
    EXPECT_NEAR(player.positionMs(), kToneMs, 120);
}

// A file rejected before GStreamer is involved: failed from the start, so the failure
// handler, meant for failures found later, never runs.
void expectFailsAtOnce(const QString& path) {
    SCOPED_TRACE(path.toStdString());
    Watch w;
    w.open(path);
    EXPECT_TRUE(w.player->hasFailed());
    EXPECT_EQ(w.player->endMs(), 0);
    EXPECT_EQ(w.player->positionMs(), 0);
    w.player->setVolume(500);
    w.player->play();
    EXPECT_TRUE(w.player->hasFailed());
    EXPECT_EQ(w.player->endMs(), w.player->positionMs());
    pumpEvents(50ms);
    EXPECT_EQ(w.failures, 0);
}

TEST_F(GstPlayerTest, FilesThatCannotBeOpenedFailAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("x.wma")));
    for (const QString& path :
         {kAudio + "missing.mp3", kAudio + "empty.mp3", dir.filePath("x.wma"), QString()}) {
        expectFailsAtOnce(path);
    }
}

TEST_F(GstPlayerTest, UnreadableFileFailsAtOnce) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads files whatever their permissions";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("locked.mp3"));
    ASSERT_TRUE(QFile::copy(kAudio + "tone.mp3", path));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    expectFailsAtOnce(path);
}

TEST_F(GstPlayerTest, GarbageFailsAfterPlayThroughTheHandler) {
    std::unique_ptr<MediaPlayer> player = gstPlayerFactory()(kAudio + "garbage.mp3");
    int calls = 0;
    bool failedInHandler = false;
    bool endAtPositionInHandler = false;
    player->setFailureHandler([&] {
        ++calls;
        failedInHandler = player->hasFailed();
        endAtPositionInHandler = player->endMs() == player->positionMs();
        // The caller moves to the next track from here, dropping this one.
        player.reset();
    });
    player->play();
    ASSERT_FALSE(player->hasFailed()) << "the type is only found out while streaming";
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    pumpEvents(50ms);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(failedInHandler);
    EXPECT_TRUE(endAtPositionInHandler);
}

TEST_F(GstPlayerTest, TruncatedMp3EndsWithoutHanging) {
    Watch w;
    w.open(kAudio + "truncated.mp3");
    w.player->play();
    ASSERT_TRUE(runUntil([&] {
        w.sample();
        return w.sawEnd;
    }));
    pumpEvents(50ms);
    w.sample();
    // Playing what is there and ending is as good as failing; either way it is over, once.
    EXPECT_FALSE(w.endWentAway);
    EXPECT_EQ(w.failures, w.player->hasFailed() ? 1 : 0);
    EXPECT_LT(w.player->endMs(), kToneMs);
    EXPECT_FALSE(w.wentBack);
}

TEST_F(GstPlayerTest, VolumeFollowsTheCubicScale) {
    GstPlayer player(kAudio + "tone.wav");
    ASSERT_FALSE(player.hasFailed());
    struct Case {
        int volume;
        double linear;
    };
    for (const Case& c : {Case{1000, 1.0}, Case{500, 0.125}, Case{100, 0.001}, Case{0, 0.0},
                          Case{-20, 0.0}, Case{1500, 1.0}}) {
        player.setVolume(c.volume);
        EXPECT_NEAR(player.linearVolume(), c.linear, 1e-9) << "volume " << c.volume;
    }
}

TEST_F(GstPlayerTest, DefaultAlarmSoundPlays) {
    Watch w;
    w.open(QStringLiteral(TIVORA_SOURCE_SOUND_DIR "/Default Alarm Sound 1.wma"));
    ASSERT_FALSE(w.player->hasFailed());
    w.player->play();
    ASSERT_TRUE(runUntil([&] {
        w.sample();
        return w.sawMiddle;
    }));
    EXPECT_NEAR(w.player->endMs(), 10000, 300);
    EXPECT_FALSE(w.player->hasFailed());
}

// Replaces the test sink for the players opened in its lifetime.
class SinkOverride {
public:
    explicit SinkOverride(const char* description) { setenv("TIVORA_AUDIO_SINK", description, 1); }
    ~SinkOverride() { setenv("TIVORA_AUDIO_SINK", kTestSink, 1); }
    SinkOverride(const SinkOverride&) = delete;
    SinkOverride& operator=(const SinkOverride&) = delete;
};

// Stands in for a sound server's sink. Its volume element is where playbin puts its own
// volume, as it does with pulsesink's stream volume; the samples are looked at as they
// reach the end.
constexpr const char* kServerSink =
    "audioconvert ! audio/x-raw,format=F32LE ! volume name=server ! fakesink name=out sync=true";

// An element of the sink a player was given through TIVORA_AUDIO_SINK; a new reference.
GstElement* sinkChild(GstPlayer& player, const char* name) {
    GstElement* sink = nullptr;
    g_object_get(player.pipeline(), "audio-sink", &sink, nullptr);
    GstElement* child = sink ? gst_bin_get_by_name(GST_BIN(sink), name) : nullptr;
    if (sink) {
        gst_object_unref(sink);
    }
    return child;
}

double volumeOf(GstElement* element) {
    double volume = -1.0;
    g_object_get(element, "volume", &volume, nullptr);
    return volume;
}

// The loudest sample to reach a player's sink since the last reset.
class PeakMeter {
public:
    explicit PeakMeter(GstPlayer& player) {
        GstElement* out = sinkChild(player, "out");
        if (!out) {
            return;
        }
        GstPad* pad = gst_element_get_static_pad(out, "sink");
        // The probe may outlive the meter, as the pipeline stops on a thread of its own.
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, onBuffer, new Shared(m_peak),
                          [](gpointer data) { delete static_cast<Shared*>(data); });
        gst_object_unref(pad);
        gst_object_unref(out);
    }
    float peak() const { return *m_peak; }
    void reset() { *m_peak = 0.0f; }

private:
    using Shared = std::shared_ptr<std::atomic<float>>;

    static GstPadProbeReturn onBuffer(GstPad*, GstPadProbeInfo* info, gpointer data) {
        std::atomic<float>& peak = **static_cast<Shared*>(data);
        GstMapInfo map;
        if (gst_buffer_map(GST_PAD_PROBE_INFO_BUFFER(info), &map, GST_MAP_READ)) {
            const auto* samples = reinterpret_cast<const float*>(map.data);
            for (gsize i = 0; i < map.size / sizeof(float); ++i) {
                peak = std::max(peak.load(), std::fabs(samples[i]));
            }
            gst_buffer_unmap(GST_PAD_PROBE_INFO_BUFFER(info), &map);
        }
        return GST_PAD_PROBE_OK;
    }

    Shared m_peak = std::make_shared<std::atomic<float>>(0.0f);
};

// The level is the player's own: set before play(), it holds through the new stream that
// play() starts from a preroll and through a replay, and the sound server's volume (the
// user's mixer level for the program) stays where it was. A quiet player is heard against
// a loud one playing the same file.
TEST_F(GstPlayerTest, VolumeHoldsThroughPlayAndReplayWithoutTouchingTheServer) {
    const SinkOverride sink(kServerSink);
    GstPlayer quiet(kAudio + "tone.wav");
    GstPlayer loud(kAudio + "tone.wav");
    quiet.setVolume(100);
    loud.setVolume(1000);
    ASSERT_TRUE(runUntil([&] { return quiet.endMs() > 0 && loud.endMs() > 0; }));  // prerolled
    PeakMeter quietMeter(quiet);
    PeakMeter loudMeter(loud);
    GstElement* server = sinkChild(quiet, "server");
    ASSERT_NE(server, nullptr);

    for (const char* run : {"first play", "replay"}) {
        SCOPED_TRACE(run);
        quietMeter.reset();
        loudMeter.reset();
        quiet.play();
        loud.play();
        ASSERT_TRUE(runUntil([&] {
            return quiet.endMs() == quiet.positionMs() && loud.endMs() == loud.positionMs();
        }));
        EXPECT_FALSE(quiet.hasFailed());
        EXPECT_NEAR(quiet.linearVolume(), 0.001, 1e-9);
        EXPECT_GT(loudMeter.peak(), 0.05f);
        EXPECT_NEAR(quietMeter.peak() / loudMeter.peak(), 0.001, 0.0002);
        EXPECT_EQ(volumeOf(server), 1.0);
        EXPECT_EQ(volumeOf(quiet.pipeline()), 1.0);
    }
    gst_object_unref(server);
}

// A failure found while playing (here a sink that gives up after a few buffers, as one whose
// sound server goes away would) reaches the failure handler once, and the log once, in one
// line with GStreamer's details. The built-in tone is watched as a file player is.
TEST_F(GstPlayerTest, FailureWhilePlayingReachesTheHandlerAndTheLogOnce) {
    const SinkOverride sink("identity error-after=5 ! fakesink sync=true");
    const std::pair<QString, std::string> cases[] = {
        {kAudio + "tone.wav", (kAudio + "tone.wav").toStdString()},
        {QLatin1String(kBuiltInTonePath), "the built-in tone"},
    };
    for (const auto& [path, name] : cases) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        std::unique_ptr<MediaPlayer> player = gstPlayerFactory()(path);
        int calls = 0;
        bool failedInHandler = false;
        player->setFailureHandler([&] {
            ++calls;
            failedInHandler = player->hasFailed();
        });
        const bool failedAtOnce = player->hasFailed();
        player->play();
        const bool notified = runUntil([&] { return calls > 0; });
        pumpEvents(100ms);
        const QStringList lines = QString::fromStdString(testing::internal::GetCapturedStderr())
                                      .split(QLatin1Char('\n'))
                                      .filter(QRegularExpression(QStringLiteral("^tivora: ")));
        EXPECT_FALSE(failedAtOnce);
        ASSERT_TRUE(notified);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(failedInHandler);
        EXPECT_TRUE(player->hasFailed());
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        const std::string line = lines.first().toStdString();
        EXPECT_EQ(line.rfind("tivora: cannot play " + name + ": ", 0), 0u) << line;
        EXPECT_EQ(line.back(), ')') << line;  // the details close the line
    }
}

}  // namespace

TEST_F(GstPlayerTest, BuiltInTonePlaysWithoutEnding) {
    auto tone = gstPlayerFactory()(QLatin1String(kBuiltInTonePath));
    ASSERT_FALSE(tone->hasFailed());
    tone->setVolume(500);
    tone->play();
    ASSERT_TRUE(runUntil([&] { return tone->positionMs() >= 300; }));
    EXPECT_NE(tone->endMs(), tone->positionMs());
    EXPECT_FALSE(tone->hasFailed());
}
