#include "platform/gsttone.h"

#include "platform/gstinit.h"
#include "platform/gstplayback.h"
#include "platform/gstsink.h"

#include <QByteArray>

#include <gst/gst.h>

namespace {

// Short bright ticks four times a second: hard to sleep through, and unmistakably an alarm.
constexpr const char* kPipeline =
    "audiotestsrc wave=ticks freq=1760 tick-interval=250000000 volume=0.8 "
    "! audioconvert ! volume name=level ! audioresample ! ";

// How failures name the tone, where a player names its file.
const QString kToneName = QStringLiteral("the built-in tone");

}  // namespace

GstTonePlayer::GstTonePlayer() {
    ensureGstInitialised();
    const QByteArray sinkOverride = audioSinkOverride();
    const QByteArray sink = sinkOverride.isEmpty() ? QByteArray("autoaudiosink") : sinkOverride;
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch((QByteArray(kPipeline) + sink).constData(), &error);
    if (error) {
        reportCannotPlay(kToneName, QString::fromUtf8(error->message));
        g_clear_error(&error);
    }
    if (!pipeline) {
        m_failed = true;
        return;
    }
    if (sinkOverride.isEmpty()) {
        tuneAudioSinks(pipeline);
    }
    GstElement* volume = gst_bin_get_by_name(GST_BIN(pipeline), "level");
    m_playback = std::make_unique<GstPlayback>(pipeline, volume,
                                               [this](const GstBusEvent& event) { handle(event); });
}

// The pipeline stops on a thread of its own (see GstPlayback).
GstTonePlayer::~GstTonePlayer() = default;

void GstTonePlayer::play() {
    GstElement* pipeline = this->pipeline();
    if (m_failed || !pipeline) {
        return;
    }
    m_played = true;
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // Reported as a streaming error would be, after play() has returned.
        m_playback->postError(QStringLiteral("the pipeline refused to start"));
    }
}

void GstTonePlayer::handle(const GstBusEvent& event) {
    if (event.kind != GstBusEvent::Kind::Error || m_failed) {
        return;
    }
    reportCannotPlay(kToneName, event.message, event.debug);
    m_failed = true;
    m_playback->stop();
    if (m_played) {
        notifyFailed();  // may delete this
    }
}

GstElement* GstTonePlayer::pipeline() const {
    return m_playback ? m_playback->pipeline() : nullptr;
}

qint64 GstTonePlayer::positionMs() const {
    gint64 position = 0;
    GstElement* pipeline = this->pipeline();
    if (pipeline && gst_element_query_position(pipeline, GST_FORMAT_TIME, &position)) {
        return position / GST_MSECOND;
    }
    return 0;
}

void GstTonePlayer::setVolume(int volume) {
    if (m_playback) {
        m_playback->setVolume(volume);
    }
}
