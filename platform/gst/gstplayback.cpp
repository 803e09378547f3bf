#include "platform/gst/gstplayback.h"

#include "platform/gst/gstsink.h"
#include "platform/gst/gstteardown.h"

#include <gst/audio/streamvolume.h>
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cmath>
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

// Quieter than this is silence: a quiet intro still reads far above it.
constexpr double kSilenceDb = -60.0;

// The loudest channel's peak in a meter's message, and the stretch of stream it covers.
bool readMeter(const GstStructure* levels, double& peakDb, GstClockTime& duration) {
    if (!levels || !gst_structure_has_name(levels, "level") ||
        !gst_structure_get_clock_time(levels, "duration", &duration)) {
        return false;
    }
    const GValue* peaks = gst_structure_get_value(levels, "peak");
    if (!peaks) {
        return false;
    }
    // The meter still hands its figures over in a GValueArray.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const GValueArray* channels = static_cast<const GValueArray*>(g_value_get_boxed(peaks));
    peakDb = -HUGE_VAL;
    for (guint i = 0; channels && i < channels->n_values; ++i) {
        peakDb = std::max(peakDb, g_value_get_double(g_value_array_get_nth(
                                      const_cast<GValueArray*>(channels), i)));
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    return true;
}

}  // namespace

// Shared between the playback and the bus handler, which runs on GStreamer's streaming
// threads and may still be running while the playback is being destroyed.
struct GstPlayback::Link {
    std::mutex mutex;
    QObject* receiver = nullptr;  // null once nobody listens
    Handler handler;
    quint64 run = 0;
    // What the meter has counted in this run, in stream nanoseconds.
    std::atomic<qint64> soundNs{0};
    std::atomic<qint64> quietNs{0};

    void meter(const GstStructure* levels) {
        double peakDb = 0;
        GstClockTime duration = 0;
        if (!readMeter(levels, peakDb, duration)) {
            return;
        }
        if (peakDb > kSilenceDb) {
            soundNs += static_cast<qint64>(duration);
            quietNs = 0;
        } else {
            quietNs += static_cast<qint64>(duration);
        }
    }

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
                event.output = isOutputElement(GST_MESSAGE_SRC(message));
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
            case GST_MESSAGE_ELEMENT:
                // Counted here, on the streaming thread: the GUI thread reads the sums when
                // it looks, and is not woken four times a second for them.
                link->meter(gst_message_get_structure(message));
                wanted = false;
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

// A pool of one thread runs the tasks in the order they were handed over.
struct GstPlayback::Control {
    struct Task {
        GstElement* pipeline;
        std::function<void(GstElement*)> run;
    };

    GThreadPool* pool = g_thread_pool_new(
        [](gpointer data, gpointer) {
            std::unique_ptr<Task> task(static_cast<Task*>(data));
            task->run(task->pipeline);
            gst_object_unref(task->pipeline);
        },
        nullptr, 1, FALSE, nullptr);

    void push(GstElement* pipeline, std::function<void(GstElement*)> run) {
        auto* task = new Task{GST_ELEMENT(gst_object_ref(pipeline)), std::move(run)};
        g_thread_pool_push(pool, task, nullptr);
    }
};

GstPlayback::GstPlayback(GstElement* pipeline, GstElement* volume, Handler handler)
    : m_pipeline(adopt(pipeline)),
      m_volume(adopt(volume)),
      m_control(std::make_unique<Control>()),
      m_link(std::make_shared<Link>()) {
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
    // The bus stamps messages with the new number only once the control thread has done what
    // was handed to it before (a flushing seek): whatever the old run still posts until then
    // carries the old number, whenever it arrives here.
    const quint64 run = ++m_run;
    control([link = m_link, run](GstElement*) {
        std::lock_guard lock(link->mutex);
        link->run = run;
        link->soundNs = 0;
        link->quietNs = 0;
    });
}

qint64 GstPlayback::soundMs() const {
    return m_link->soundNs / GST_MSECOND;
}

qint64 GstPlayback::quietMs() const {
    return m_link->quietNs / GST_MSECOND;
}

void GstPlayback::setOutput(GstElement* sink) {
    if (m_output) {
        gst_object_unref(m_output);
    }
    m_output = adopt(sink);
}

void GstPlayback::control(std::function<void(GstElement*)> task) {
    if (m_pipeline) {
        m_control->push(m_pipeline, std::move(task));
    }
}

void GstPlayback::setState(int state) {
    control([link = m_link, state](GstElement* pipeline) {
        if (gst_element_set_state(pipeline, GstState(state)) == GST_STATE_CHANGE_FAILURE) {
            // A refused change normally comes with an error on the bus; this covers one that
            // does not, and reaches the handler as a streaming error would.
            GstBusEvent event;
            event.message = QStringLiteral("the pipeline refused to start");
            Link::deliver(link, std::move(event));
        }
    });
}

quint64 GstPlayback::run() const {
    return m_run;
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

void GstPlayback::postError(const QString& message, bool output) {
    GstBusEvent event;
    event.kind = GstBusEvent::Kind::Error;
    event.message = message;
    event.output = output;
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
    if (m_output) {
        gst_object_unref(std::exchange(m_output, nullptr));
    }
    if (m_volume) {
        // What has yet to reach the sink stays silent while the pipeline waits its turn.
        g_object_set(m_volume, "mute", TRUE, nullptr);
        gst_object_unref(std::exchange(m_volume, nullptr));
    }
    // After whatever the control thread still has to do with it; the pool goes once that is
    // done, without anyone waiting here.
    GstElement* pipeline = std::exchange(m_pipeline, nullptr);
    expectPipeline();
    m_control->push(pipeline, [](GstElement* held) {
        releaseExpectedPipeline(GST_ELEMENT(gst_object_ref(held)));
    });
    gst_object_unref(pipeline);
    g_thread_pool_free(m_control->pool, FALSE, FALSE);
}

void reportCannotPlay(const QString& name, const QString& message, const QString& debug,
                      bool output) {
    static QString lastOutputFailure;
    if (output) {
        if (message == lastOutputFailure) {
            return;
        }
        lastOutputFailure = message;
    }
    QString line = QLatin1String("tivora: cannot play ") + name + QLatin1String(": ") + message;
    if (!debug.isEmpty()) {
        line += QLatin1String(" (") + debug + QLatin1Char(')');
    }
    // GStreamer's details run over several lines; the log keeps one line per failure.
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}
