#include "platform/gst/gstplayer.h"

#include "platform/gst/gstinit.h"
#include "platform/gst/gstplayback.h"
#include "platform/gst/gstsink.h"
#include "platform/gst/gsttone.h"

#include <QByteArray>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <gst/gst.h>

#include <algorithm>
#include <utility>

namespace {

// playbin's GstPlayFlags live in a plugin, not in a header. Audio only, so a file that also
// carries video never opens a window. No soft-volume flag: the level is our volume element's.
constexpr guint kPlayFlagAudio = 1u << 1;
constexpr int kProgressCheckMs = 1000;
constexpr int kStillChecksToFail = 10;

// Checks that need no GStreamer, so the common broken cases (deleted or moved sound files)
// cost nothing and fail before play() returns.
bool looksPlayable(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() && info.size() > 0;
}

GstBusEvent errorEvent(const QString& message) {
    GstBusEvent event;
    event.kind = GstBusEvent::Kind::Error;
    event.message = message;
    return event;
}

}  // namespace

GstPlayer::GstPlayer(const QString& path, QObject* parent) : QObject(parent), m_path(path) {
    if (!looksPlayable(path)) {
        reportCannotPlay(path, QStringLiteral("not a readable, non-empty file"));
        failNow();
        return;
    }
    open(path);
}

// The pipeline stops on a thread of its own (see GstPlayback), as stopping waits on the
// sound server.
GstPlayer::~GstPlayer() = default;

void GstPlayer::open(const QString& path) {
    ensureGstInitialised();
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) {
        reportCannotPlay(path, QStringLiteral("GStreamer has no playbin"));
        failNow();
        return;
    }
    // The meter, then the volume: the meter hears the track as decoded, before a fade-in
    // that starts at silence. Playing at full volume beats not playing at all, should the
    // elements be missing.
    GstElement* filter = gst_parse_bin_from_description(
        (QByteArray(kMeterDescription) + " ! volume name=level").constData(), TRUE, nullptr);
    GstElement* volume = filter ? gst_bin_get_by_name(GST_BIN(filter), "level") : nullptr;
    m_playback = std::make_unique<GstPlayback>(playbin, volume,
                                               [this](const GstBusEvent& event) { handle(event); });
    if (m_volume >= 0) {
        m_playback->setVolume(m_volume);  // opened again on the next output
    }

    // Percent-encoding through QUrl keeps spaces, '#', '%' and non-ASCII names intact.
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    g_object_set(playbin, "uri", uri.constData(), "flags", kPlayFlagAudio, nullptr);
    if (filter) {
        // Kept across state changes and new streams: playbin's filter outlives its chains.
        g_object_set(playbin, "audio-filter", filter, nullptr);
    }
    GstElement* sink = makeOutput(m_output);
    if (!sink) {
        // Left to itself playbin would pick an output of its own, perhaps one into nothing.
        m_playback->postError(QStringLiteral("no element for sound output %1").arg(m_output), true);
        return;
    }
    m_playback->setOutput(sink);
    g_object_set(playbin, "audio-sink", sink, nullptr);
    tuneAudioSinks(playbin);
    // Prerolling now opens the file and the device and learns the length before play().
    m_playback->setState(GST_STATE_PAUSED);
}

GstElement* GstPlayer::pipeline() const {
    return m_playback ? m_playback->pipeline() : nullptr;
}

void GstPlayer::failNow() {
    m_failed = true;
    finish(0);
}

void GstPlayer::play() {
    if (m_failed || !pipeline()) {
        return;
    }
    const bool restart = m_played;
    // Opened well ahead (an alarm's first track): started from a preroll that has waited,
    // the sound server stream begins a second or more late. Prerolling again costs a few
    // milliseconds with the decoders loaded and the server connected.
    const bool reopen = !m_played && m_prerolled;
    m_playback->control([restart, reopen](GstElement* playbin) {
        if (restart) {
            gst_element_seek_simple(playbin, GST_FORMAT_TIME,
                                    GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
        }
        if (reopen) {
            gst_element_set_state(playbin, GST_STATE_READY);
        }
    });
    m_playback->startRun();
    m_finished = false;
    m_lastPositionMs = 0;
    m_playback->setState(GST_STATE_PLAYING);
    m_played = true;
    if (!m_progressTimer) {
        m_progressTimer = new QTimer(this);
        connect(m_progressTimer, &QTimer::timeout, this, &GstPlayer::checkProgress);
    }
    m_progressPositionMs = -1;
    m_stillChecks = 0;
    m_progressTimer->start(kProgressCheckMs);
}

void GstPlayer::checkProgress() {
    if (m_failed || m_finished) {
        m_progressTimer->stop();
        return;
    }
    const qint64 position = livePositionMs();
    m_stillChecks = position == m_progressPositionMs ? m_stillChecks + 1 : 0;
    m_progressPositionMs = position;
    if (m_stillChecks >= kStillChecksToFail) {
        m_progressTimer->stop();
        fail(errorEvent(QStringLiteral("playback has stopped moving")));  // may delete this
    }
}

void GstPlayer::handle(const GstBusEvent& event) {
    switch (event.kind) {
        case GstBusEvent::Kind::Error:
            fail(event);  // may delete this
            return;
        case GstBusEvent::Kind::EndOfStream:
            if (m_failed || event.run != m_playback->run()) {
                return;
            }
            refreshDuration();
            finish(m_durationMs > 0 ? m_durationMs : livePositionMs());
            return;
        case GstBusEvent::Kind::AsyncDone:
            m_prerolled = true;
            refreshDuration();
            return;
        case GstBusEvent::Kind::DurationChanged:
            refreshDuration();
            return;
    }
}

// An output that cannot be opened gives way to the next before anything was heard on it;
// one that goes away later (a sound server that ends) fails the track, to be tried again.
bool GstPlayer::tryNextOutput(const GstBusEvent& event) {
    if (!event.output || m_output + 1 >= outputCount() || soundMs() > 0) {
        return false;
    }
    m_playback->stop();
    m_playback.reset();
    ++m_output;
    m_prerolled = false;
    m_durationMs = -1;
    const bool played = std::exchange(m_played, false);
    open(m_path);
    if (played && !m_failed) {
        play();
    }
    return true;
}

void GstPlayer::fail(const GstBusEvent& event) {
    if (m_failed || tryNextOutput(event)) {
        return;
    }
    m_failure = event.output ? Failure::Output : Failure::File;
    reportCannotPlay(m_path, event.message, event.debug, event.output);
    const bool wasFinished = m_finished;
    finish(wasFinished ? m_finishedAtMs : positionMs());
    m_failed = true;
    // Nothing more will be asked of it: the decoders and the device go now.
    m_playback->stop();
    // Before play() has returned, hasFailed() already tells the caller; after a track that
    // ended, the caller has moved on. Only a failure in the middle is news.
    if (m_played && !wasFinished) {
        notifyFailed();  // may delete this
    }
}

void GstPlayer::refreshDuration() {
    gint64 duration = 0;
    GstElement* output = m_playback ? m_playback->output() : nullptr;
    if (output && gst_element_query_duration(output, GST_FORMAT_TIME, &duration) && duration >= 0) {
        const qint64 ms = duration / GST_MSECOND;
        // A zero length would make a playing track look finished.
        m_durationMs = ms > 0 ? ms : -1;
    }
}

void GstPlayer::finish(qint64 atMs) {
    m_finished = true;
    m_finishedAtMs = atMs;
}

qint64 GstPlayer::livePositionMs() const {
    gint64 position = 0;
    GstElement* output = m_playback ? m_playback->output() : nullptr;
    // Fails while a state change or seek is under way; the last answer stands in.
    if (output && gst_element_query_position(output, GST_FORMAT_TIME, &position) && position >= 0) {
        m_lastPositionMs = position / GST_MSECOND;
    }
    return m_lastPositionMs;
}

qint64 GstPlayer::endMs() const {
    return m_finished ? m_finishedAtMs : m_durationMs;
}

qint64 GstPlayer::positionMs() const {
    if (m_finished) {
        return m_finishedAtMs;
    }
    const qint64 position = livePositionMs();
    return m_durationMs > 0 ? std::min(position, m_durationMs - 1) : position;
}

void GstPlayer::setVolume(int volume) {
    m_volume = volume;
    if (m_playback) {
        m_playback->setVolume(volume);
    }
}

bool GstPlayer::hasFailed() const {
    return m_failed;
}

MediaPlayer::Failure GstPlayer::failure() const {
    return m_failed ? m_failure : Failure::None;
}

qint64 GstPlayer::soundMs() const {
    return m_playback ? m_playback->soundMs() : 0;
}

qint64 GstPlayer::quietMs() const {
    return m_playback ? m_playback->quietMs() : 0;
}

double GstPlayer::linearVolume() const {
    return m_playback ? m_playback->linearVolume() : 0.0;
}

MediaPlayerFactory gstPlayerFactory() {
    return [](const QString& path) -> std::unique_ptr<MediaPlayer> {
        if (path == QLatin1String(kBuiltInTonePath)) {
            return std::make_unique<GstTonePlayer>();
        }
        return std::make_unique<GstPlayer>(path);
    };
}
