#pragma once

#include "platform/mediaplayer.h"

// The last resort of an alarm: beeps made by GStreamer itself, needing no file. It never
// ends by itself; only closing it stops it.
class GstTonePlayer final : public MediaPlayer {
public:
    GstTonePlayer();
    ~GstTonePlayer() override;

    void play() override;
    qint64 endMs() const override { return -1; }
    qint64 positionMs() const override;
    void setVolume(int volume) override;
    bool hasFailed() const override { return m_failed; }

private:
    struct _GstElement* m_pipeline = nullptr;
    struct _GstElement* m_volume = nullptr;
    bool m_failed = false;
};

// The path that names the built-in tone to a MediaPlayerFactory.
inline constexpr const char* kBuiltInTonePath = ":/tone";
