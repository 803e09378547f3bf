#include "platform/gsttone.h"

#include <gst/audio/streamvolume.h>
#include <gst/gst.h>

#include <algorithm>

namespace {
// Short bright ticks four times a second: hard to sleep through, and unmistakably an alarm.
constexpr const char* kPipeline =
    "audiotestsrc wave=ticks freq=1760 tick-interval=250000000 volume=0.8 "
    "! audioconvert ! volume name=level ! audioresample ! ";
}  // namespace

GstTonePlayer::GstTonePlayer() {
    if (!gst_is_initialized()) {
        gst_init(nullptr, nullptr);
    }
    QByteArray sink = qgetenv("TIVORA_AUDIO_SINK").trimmed();
    if (sink.isEmpty()) {
        sink = "autoaudiosink";
    }
    GError* error = nullptr;
    m_pipeline = gst_parse_launch((QByteArray(kPipeline) + sink).constData(), &error);
    if (error) {
        qWarning("Cannot make the alarm tone: %s", error->message);
        g_clear_error(&error);
    }
    if (!m_pipeline) {
        m_failed = true;
        return;
    }
    m_volume = gst_bin_get_by_name(GST_BIN(m_pipeline), "level");
}

GstTonePlayer::~GstTonePlayer() {
    if (m_volume) {
        gst_object_unref(m_volume);
    }
    if (m_pipeline) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }
}

void GstTonePlayer::play() {
    if (m_pipeline &&
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        m_failed = true;
    }
}

qint64 GstTonePlayer::positionMs() const {
    gint64 position = 0;
    if (m_pipeline && gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &position)) {
        return position / GST_MSECOND;
    }
    return 0;
}

void GstTonePlayer::setVolume(int volume) {
    if (!m_volume) {
        return;
    }
    const double linear = gst_stream_volume_convert_volume(GST_STREAM_VOLUME_FORMAT_CUBIC,
                                                           GST_STREAM_VOLUME_FORMAT_LINEAR,
                                                           std::clamp(volume, 0, 1000) / 1000.0);
    g_object_set(m_volume, "volume", linear, nullptr);
}
