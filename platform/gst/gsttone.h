#pragma once

#include "platform/mediaplayer.h"

#include <memory>

class GstPlayback;
struct GstBusEvent;
typedef struct _GstElement GstElement;

// The last resort of an alarm: beeps made by GStreamer itself, needing no file. It never
// ends by itself; only closing it stops it. Like GstPlayer, it reports a failure found
// once it plays (a sound server that goes away) through the failure handler.
class GstTonePlayer final : public MediaPlayer {
public:
    GstTonePlayer();
    ~GstTonePlayer() override;

    void play() override;
    qint64 endMs() const override { return -1; }
    qint64 positionMs() const override;
    void setVolume(int volume) override;
    bool hasFailed() const override { return m_failed; }
    Failure failure() const override { return m_failed ? m_failure : Failure::None; }
    qint64 soundMs() const override;
    qint64 quietMs() const override;

private:
    void build();
    GstElement* pipeline() const;
    void handle(const GstBusEvent& event);

    std::unique_ptr<GstPlayback> m_playback;
    bool m_failed = false;
    Failure m_failure = Failure::File;
    int m_output = 0;  // which of the outputs it plays to
    bool m_played = false;
    int m_volume = -1;
};
