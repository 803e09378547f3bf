#include "platform/gstplayer.h"

#include "platform/gsttone.h"

#include <QByteArray>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

#include <gst/audio/gstaudiobasesink.h>
#include <gst/audio/streamvolume.h>
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// playbin's GstPlayFlags live in a plugin, not in a header. Audio only, so a file that also
// carries video never opens a window; soft volume keeps our level off the system mixer.
constexpr guint kPlayFlagAudio = 1u << 1;
constexpr guint kPlayFlagSoftVolume = 1u << 4;
constexpr int kProgressCheckMs = 1000;
constexpr int kStillChecksToFail = 10;

// The sound server may treat an alarm apart from music (its own volume, no ducking, a
// speaker rather than a headset): say what this is.
void tagAlarmRole(GstElement* sink) {
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "stream-properties")) {
        GstStructure* props =
            gst_structure_new("props", "media.role", G_TYPE_STRING, "alarm", nullptr);
        g_object_set(sink, "stream-properties", props, nullptr);
        gst_structure_free(props);
    }
}

// The sound goes out in 50 ms segments, not 10 ms ones: a fifth of the wake-ups in the
// sink's thread and the sound server's while music plays, for a delay nobody hears from a
// clock. Set as the sink joins the pipeline, before it opens the device.
void widenSinkSegments(GstBin*, GstBin*, GstElement* element, gpointer) {
    if (GST_IS_AUDIO_BASE_SINK(element)) {
        g_object_set(element, "buffer-time", gint64(500000), "latency-time", gint64(50000),
                     nullptr);
        tagAlarmRole(element);
    }
}

void ensureGstInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

// Checks that need no GStreamer, so the common broken cases (deleted or moved sound files)
// cost nothing and fail before play() returns.
bool looksPlayable(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() && info.size() > 0;
}

}  // namespace

struct GstPlayer::Event {
    GstMessageType type = GST_MESSAGE_UNKNOWN;
    quint64 run = 0;
    QString error;
};

// Shared between the player and the bus handler, which runs on GStreamer's streaming
// threads and may still be running while the player is being destroyed.
struct GstPlayer::BusLink {
    std::mutex mutex;
    GstPlayer* owner = nullptr;
    // Bumped by each play(), so an end of stream from before a restart is not taken as
    // the end of the new run.
    quint64 run = 0;
    // The linear volume last asked for; below 0 until one is.
    std::atomic<double> volume{-1.0};

    // The sink that carries its own volume (the sound server's) is made only while the
    // first preroll runs, and then sets playbin's volume from its own: a volume asked for
    // before it existed, a fade's silence among them, would be lost. It gets that volume
    // as it joins, before any sound reaches it.
    static void keepVolume(GstBin*, GstBin*, GstElement* element, gpointer data) {
        const double volume = static_cast<BusLink*>(data)->volume;
        if (volume >= 0 && GST_IS_STREAM_VOLUME(element)) {
            gst_stream_volume_set_volume(GST_STREAM_VOLUME(element),
                                         GST_STREAM_VOLUME_FORMAT_LINEAR, volume);
        }
    }

    static GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer data) {
        BusLink& link = **static_cast<std::shared_ptr<BusLink>*>(data);
        Event event;
        event.type = GST_MESSAGE_TYPE(message);
        switch (event.type) {
            case GST_MESSAGE_ERROR: {
                GError* error = nullptr;
                gst_message_parse_error(message, &error, nullptr);
                event.error = QString::fromUtf8(error ? error->message : "unknown error");
                g_clear_error(&error);
                break;
            }
            case GST_MESSAGE_EOS:
            case GST_MESSAGE_DURATION_CHANGED:
            case GST_MESSAGE_ASYNC_DONE:
                break;
            default:
                gst_message_unref(message);
                return GST_BUS_DROP;
        }
        // Holding the lock keeps the owner alive until the event is queued; once queued,
        // Qt drops it if the owner is deleted before it runs.
        std::lock_guard lock(link.mutex);
        if (GstPlayer* owner = link.owner) {
            event.run = link.run;
            QMetaObject::invokeMethod(
                owner, [owner, event] { owner->handle(event); }, Qt::QueuedConnection);
        }
        // Nothing pops the bus, so every message is dropped here rather than left to pile up.
        // A dropped message is the handler's to free: each one holds its sender, so keeping
        // them would keep every element of every track ever played.
        gst_message_unref(message);
        return GST_BUS_DROP;
    }
};

GstPlayer::GstPlayer(const QString& path, QObject* parent) : QObject(parent), m_path(path) {
    if (!looksPlayable(path)) {
        qWarning("Cannot play %s: not a readable, non-empty file", qUtf8Printable(path));
        failNow();
        return;
    }
    open(path);
}

GstPlayer::~GstPlayer() {
    if (!m_playbin) {
        return;
    }
    {
        std::lock_guard lock(m_link->mutex);
        m_link->owner = nullptr;
    }
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(m_playbin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_playbin);
}

void GstPlayer::open(const QString& path) {
    ensureGstInitialised();
    m_playbin = gst_element_factory_make("playbin", nullptr);
    if (!m_playbin) {
        qWarning("Cannot play %s: GStreamer has no playbin", qUtf8Printable(path));
        failNow();
        return;
    }
    gst_object_ref_sink(m_playbin);

    // Percent-encoding through QUrl keeps spaces, '#', '%' and non-ASCII names intact.
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    g_object_set(m_playbin, "uri", uri.constData(), "flags", kPlayFlagAudio | kPlayFlagSoftVolume,
                 nullptr);

    m_link = std::make_shared<BusLink>();
    m_link->owner = this;
    g_signal_connect(m_playbin, "deep-element-added", G_CALLBACK(BusLink::keepVolume),
                     m_link.get());
    const QByteArray sinkDescription = qgetenv("TIVORA_AUDIO_SINK").trimmed();
    if (sinkDescription.isEmpty()) {
        g_signal_connect(m_playbin, "deep-element-added", G_CALLBACK(widenSinkSegments), nullptr);
    } else {
        GError* error = nullptr;
        GstElement* sink =
            gst_parse_bin_from_description(sinkDescription.constData(), TRUE, &error);
        if (error) {
            qWarning("TIVORA_AUDIO_SINK \"%s\": %s", sinkDescription.constData(), error->message);
            g_clear_error(&error);
        }
        if (sink) {
            g_object_set(m_playbin, "audio-sink", sink, nullptr);
        }
    }

    GstBus* bus = gst_element_get_bus(m_playbin);
    gst_bus_set_sync_handler(
        bus, BusLink::onMessage, new std::shared_ptr<BusLink>(m_link),
        [](gpointer data) { delete static_cast<std::shared_ptr<BusLink>*>(data); });
    gst_object_unref(bus);

    // Prerolling now opens the file and the device and learns the length before play().
    if (gst_element_set_state(m_playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        failLater();
    }
}

void GstPlayer::failNow() {
    m_failed = true;
    finish(0);
}

void GstPlayer::failLater() {
    // A refused state change normally comes with an error message on the bus; this covers
    // one that does not, and reaches the caller the same way a streaming error would.
    Event event;
    event.type = GST_MESSAGE_ERROR;
    event.error = QStringLiteral("the pipeline refused to start");
    QMetaObject::invokeMethod(
        this, [this, event] { handle(event); }, Qt::QueuedConnection);
}

void GstPlayer::play() {
    if (m_failed) {
        return;
    }
    if (m_played) {
        gst_element_seek_simple(m_playbin, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
    }
    {
        // After the flush, so an end of stream posted by the old run still carries its number.
        std::lock_guard lock(m_link->mutex);
        ++m_link->run;
    }
    m_finished = false;
    m_lastPositionMs = 0;
    if (!m_played && m_prerolled) {
        // Opened well ahead (an alarm's first track): started from a preroll that has
        // waited, the sound server stream begins a second or more late. Prerolling again
        // costs a few milliseconds with the decoders loaded and the server connected.
        gst_element_set_state(m_playbin, GST_STATE_READY);
    }
    if (gst_element_set_state(m_playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        failLater();
    }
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
        Event event;
        event.type = GST_MESSAGE_ERROR;
        event.error = QStringLiteral("playback has stopped moving");
        handle(event);  // may delete this
    }
}

void GstPlayer::handle(const Event& event) {
    switch (event.type) {
        case GST_MESSAGE_ERROR: {
            if (m_failed) {
                return;
            }
            qWarning("Cannot play %s: %s", qUtf8Printable(m_path), qUtf8Printable(event.error));
            const bool wasFinished = m_finished;
            finish(wasFinished ? m_finishedAtMs : positionMs());
            m_failed = true;
            gst_element_set_state(m_playbin, GST_STATE_NULL);
            // Before play() has returned, hasFailed() already tells the caller; after a track
            // that ended, the caller has moved on. Only a failure in the middle is news.
            if (m_played && !wasFinished) {
                notifyFailed();  // may delete this
            }
            return;
        }
        case GST_MESSAGE_EOS: {
            std::unique_lock lock(m_link->mutex);
            if (m_failed || event.run != m_link->run) {
                return;
            }
            lock.unlock();
            refreshDuration();
            finish(m_durationMs > 0 ? m_durationMs : livePositionMs());
            return;
        }
        default:
            m_prerolled = m_prerolled || event.type == GST_MESSAGE_ASYNC_DONE;
            refreshDuration();
            return;
    }
}

void GstPlayer::refreshDuration() {
    gint64 duration = 0;
    if (m_playbin && gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &duration) &&
        duration >= 0) {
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
    // Fails while a state change or seek is under way; the last answer stands in.
    if (m_playbin && gst_element_query_position(m_playbin, GST_FORMAT_TIME, &position) &&
        position >= 0) {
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
    if (!m_playbin) {
        return;
    }
    // The 0..1000 scale is what a listener hears as even steps; playbin wants linear gain.
    const double cubic = std::clamp(volume, 0, 1000) / 1000.0;
    const double linear = gst_stream_volume_convert_volume(GST_STREAM_VOLUME_FORMAT_CUBIC,
                                                           GST_STREAM_VOLUME_FORMAT_LINEAR, cubic);
    m_link->volume = linear;
    g_object_set(m_playbin, "volume", linear, nullptr);
}

bool GstPlayer::hasFailed() const {
    return m_failed;
}

double GstPlayer::linearVolume() const {
    double volume = 0.0;
    if (m_playbin) {
        g_object_get(m_playbin, "volume", &volume, nullptr);
    }
    return volume;
}

MediaPlayerFactory gstPlayerFactory() {
    return [](const QString& path) -> std::unique_ptr<MediaPlayer> {
        if (path == QLatin1String(kBuiltInTonePath)) {
            return std::make_unique<GstTonePlayer>();
        }
        return std::make_unique<GstPlayer>(path);
    };
}
