#include "platform/gstplayback.h"

#include "platform/gstteardown.h"

#include <gst/audio/streamvolume.h>
#include <gst/gst.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace {

GstElement* adopt(GstElement* element) {
    if (element && g_object_is_floating(element)) {
        gst_object_ref_sink(element);
    }
    return element;
}

QString fromUtf8(const gchar* text) {
    return text ? QString::fromUtf8(text) : QString();
}

}  // namespace

// Shared between the playback and the bus handler, which runs on GStreamer's streaming
// threads and may still be running while the playback is being destroyed.
struct GstPlayback::Link {
    std::mutex mutex;
    QObject* receiver = nullptr;  // null once nobody listens
    Handler handler;
    quint64 run = 0;

    // Queues the event to the receiver's thread. Holding the lock keeps the receiver alive
    // until the event is queued; once queued, Qt drops it if the receiver is deleted before it
    // runs, and it finds no handler if the playback has stopped meanwhile.
    static void deliver(const std::shared_ptr<Link>& link, GstBusEvent event) {
        std::lock_guard lock(link->mutex);
        if (!link->receiver) {
            return;
        }
        event.run = link->run;
        QMetaObject::invokeMethod(
            link->receiver,
            [weak = std::weak_ptr<Link>(link), event] {
                const std::shared_ptr<Link> current = weak.lock();
                if (!current) {
                    return;
                }
                Handler handler;
                {
                    std::lock_guard lock(current->mutex);
                    handler = current->handler;
                }
                // A copy of its own, as the handler may destroy the playback.
                if (handler) {
                    handler(event);
                }
            },
            Qt::QueuedConnection);
    }

    static GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer data) {
        const std::shared_ptr<Link>& link = *static_cast<std::shared_ptr<Link>*>(data);
        GstBusEvent event;
        bool wanted = true;
        switch (GST_MESSAGE_TYPE(message)) {
            case GST_MESSAGE_ERROR: {
                GError* error = nullptr;
                gchar* debug = nullptr;
                gst_message_parse_error(message, &error, &debug);
                event.kind = GstBusEvent::Kind::Error;
                event.message = error ? fromUtf8(error->message) : QStringLiteral("unknown error");
                event.debug = fromUtf8(debug);
                g_clear_error(&error);
                g_free(debug);
                break;
            }
            case GST_MESSAGE_EOS:
                event.kind = GstBusEvent::Kind::EndOfStream;
                break;
            case GST_MESSAGE_DURATION_CHANGED:
                event.kind = GstBusEvent::Kind::DurationChanged;
                break;
            case GST_MESSAGE_ASYNC_DONE:
                event.kind = GstBusEvent::Kind::AsyncDone;
                break;
            default:
                wanted = false;
                break;
        }
        if (wanted) {
            deliver(link, std::move(event));
        }
        // Nothing pops the bus, so every message is dropped here rather than left to pile up.
        // A dropped message is the handler's to free: each one holds its sender, so keeping
        // them would keep every element of every track ever played.
        gst_message_unref(message);
        return GST_BUS_DROP;
    }
};

GstPlayback::GstPlayback(GstElement* pipeline, GstElement* volume, Handler handler)
    : m_pipeline(adopt(pipeline)), m_volume(adopt(volume)), m_link(std::make_shared<Link>()) {
    m_link->receiver = &m_receiver;
    m_link->handler = std::move(handler);
    GstBus* bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(
        bus, Link::onMessage, new std::shared_ptr<Link>(m_link),
        [](gpointer data) { delete static_cast<std::shared_ptr<Link>*>(data); });
    gst_object_unref(bus);
}

GstPlayback::~GstPlayback() {
    stop();
}

void GstPlayback::startRun() {
    std::lock_guard lock(m_link->mutex);
    ++m_link->run;
}

quint64 GstPlayback::run() const {
    std::lock_guard lock(m_link->mutex);
    return m_link->run;
}

void GstPlayback::setVolume(int volume) {
    if (!m_volume) {
        return;
    }
    const double cubic = std::clamp(volume, 0, 1000) / 1000.0;
    const double linear = gst_stream_volume_convert_volume(GST_STREAM_VOLUME_FORMAT_CUBIC,
                                                           GST_STREAM_VOLUME_FORMAT_LINEAR, cubic);
    g_object_set(m_volume, "volume", linear, nullptr);
}

double GstPlayback::linearVolume() const {
    double volume = 0.0;
    if (m_volume) {
        g_object_get(m_volume, "volume", &volume, nullptr);
    }
    return volume;
}

void GstPlayback::postError(const QString& message) {
    GstBusEvent event;
    event.kind = GstBusEvent::Kind::Error;
    event.message = message;
    Link::deliver(m_link, std::move(event));
}

void GstPlayback::stop() {
    if (!m_pipeline) {
        return;
    }
    {
        // The bus handler stays, dropping what the stopping pipeline still posts; the
        // handler goes here, so nothing of the player's is left for the stopping thread.
        std::lock_guard lock(m_link->mutex);
        m_link->receiver = nullptr;
        m_link->handler = nullptr;
    }
    if (m_volume) {
        // What has yet to reach the sink stays silent while the pipeline waits its turn.
        g_object_set(m_volume, "mute", TRUE, nullptr);
        gst_object_unref(std::exchange(m_volume, nullptr));
    }
    releasePipeline(std::exchange(m_pipeline, nullptr));
}

void reportCannotPlay(const QString& name, const QString& message, const QString& debug) {
    QString line = QLatin1String("tivora: cannot play ") + name + QLatin1String(": ") + message;
    if (!debug.isEmpty()) {
        line += QLatin1String(" (") + debug + QLatin1Char(')');
    }
    // GStreamer's details run over several lines; the log keeps one line per failure.
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}
