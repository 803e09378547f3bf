#include "platform/gst/gsttone.h"

#include "platform/gst/gstinit.h"
#include "platform/gst/gstplayback.h"
#include "platform/gst/gstsink.h"

#include <QByteArray>

#include <gst/gst.h>

#include <utility>

namespace {

// Short bright ticks four times a second: hard to sleep through, and unmistakably an alarm.
constexpr const char* kSource =
    "audiotestsrc wave=ticks freq=1760 tick-interval=250000000 volume=0.8 ! ";
constexpr const char* kAfterVolume = " ! audioresample ! audioconvert name=tail";

// How failures name the tone, where a player names its file.
const QString kToneName = QStringLiteral("the built-in tone");

}  // namespace

GstTonePlayer::GstTonePlayer() {
    ensureGstInitialised();
    build();
}

// The pipeline stops on a thread of its own (see GstPlayback).
GstTonePlayer::~GstTonePlayer() = default;

void GstTonePlayer::build() {
    GError* error = nullptr;
    const QByteArray description =
        QByteArray(kSource) + kMeterDescription + " ! volume name=level" + kAfterVolume;
    GstElement* pipeline = gst_parse_launch(description.constData(), &error);
    if (error) {
        reportCannotPlay(kToneName, QString::fromUtf8(error->message));
        g_clear_error(&error);
    }
    if (!pipeline) {
        m_failed = true;
        return;
    }
    GstElement* volume = gst_bin_get_by_name(GST_BIN(pipeline), "level");
    m_playback = std::make_unique<GstPlayback>(pipeline, volume,
                                               [this](const GstBusEvent& event) { handle(event); });
    // The description ends in its last converter; the output goes after it.
    tuneAudioSinks(pipeline);
    GstElement* sink = makeOutput(m_output);
    GstElement* tail = gst_bin_get_by_name(GST_BIN(pipeline), "tail");
    bool linked = false;
    if (sink && tail && gst_bin_add(GST_BIN(pipeline), sink)) {
        linked = gst_element_link(tail, sink);
    } else if (sink) {
        gst_object_unref(gst_object_ref_sink(sink));
    }
    if (!linked) {
        m_playback->postError(QStringLiteral("no sound output %1").arg(m_output), true);
    } else {
        if (m_volume >= 0) {
            m_playback->setVolume(m_volume);
        }
    }
    if (tail) {
        gst_object_unref(tail);
    }
}

void GstTonePlayer::play() {
    if (m_failed || !pipeline()) {
        return;
    }
    m_played = true;
    m_playback->startRun();
    m_playback->setState(GST_STATE_PLAYING);
}

void GstTonePlayer::handle(const GstBusEvent& event) {
    if (event.kind != GstBusEvent::Kind::Error || m_failed) {
        return;
    }
    // An output that cannot be opened gives way to the next before anything was heard.
    if (event.output && m_output + 1 < outputCount() && soundMs() <= 0) {
        m_playback->stop();
        m_playback.reset();
        ++m_output;
        build();
        if (m_played && !m_failed) {
            play();
        }
        return;
    }
    reportCannotPlay(kToneName, event.message, event.debug, event.output);
    m_failed = true;
    m_failure = event.output ? Failure::Output : Failure::File;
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
    m_volume = volume;
    if (m_playback) {
        m_playback->setVolume(volume);
    }
}

qint64 GstTonePlayer::soundMs() const {
    return m_playback ? m_playback->soundMs() : 0;
}

qint64 GstTonePlayer::quietMs() const {
    return m_playback ? m_playback->quietMs() : 0;
}
