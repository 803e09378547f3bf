#include "platform/gst/gstsink.h"

#include <QtGlobal>

#include <gst/audio/gstaudiobasesink.h>
#include <gst/base/gstbasesink.h>
#include <gst/gst.h>

#include <array>

namespace {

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
void onElementAdded(GstBin*, GstBin*, GstElement* element, gpointer) {
    if (GST_IS_AUDIO_BASE_SINK(element)) {
        g_object_set(element, "buffer-time", gint64(500000), "latency-time", gint64(50000),
                     nullptr);
        tagAlarmRole(element);
    }
}

}  // namespace

QByteArray audioSinkOverride() {
    return qgetenv("TIVORA_AUDIO_SINK").trimmed();
}

namespace {

constexpr std::array<const char*, 2> kOutputs = {"pulsesink", "alsasink"};

GstElement* makeOverrideSink(const QByteArray& description) {
    GError* error = nullptr;
    GstElement* sink = gst_parse_bin_from_description(description.constData(), TRUE, &error);
    if (error) {
        qWarning("TIVORA_AUDIO_SINK \"%s\": %s", description.constData(), error->message);
        g_clear_error(&error);
    }
    return sink;
}

}  // namespace

int outputCount() {
    return audioSinkOverride().isEmpty() ? static_cast<int>(kOutputs.size()) : 1;
}

GstElement* makeOutput(int index) {
    const QByteArray description = audioSinkOverride();
    if (!description.isEmpty()) {
        return makeOverrideSink(description);
    }
    if (index < 0 || index >= static_cast<int>(kOutputs.size())) {
        return nullptr;
    }
    return gst_element_factory_make(kOutputs.at(static_cast<size_t>(index)), nullptr);
}

bool isOutputElement(GstObject* element) {
    for (GstObject* at = element; at; at = GST_OBJECT_PARENT(at)) {
        if (GST_IS_BASE_SINK(at)) {
            return true;
        }
    }
    return false;
}

void tuneAudioSinks(GstElement* pipeline) {
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(onElementAdded), nullptr);
}
