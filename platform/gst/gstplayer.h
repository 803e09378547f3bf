#pragma once

#include "platform/mediaplayer.h"

#include <QObject>
#include <QString>

#include <memory>

class GstPlayback;
struct GstBusEvent;
class QTimer;
typedef struct _GstElement GstElement;

// Plays one file through a GStreamer playbin. GStreamer is initialised by the first player
// that opens a file, so a session that never plays a sound never pays for it.
//
// The level is set on a volume element of the player's own inside the pipeline, never on
// playbin, which would hand it to the sound server's stream: that would move the user's
// per-application mixer level, and a new stream (each play() from a preroll) would start at
// the server's level instead.
//
// End and position follow one rule the caller relies on: they are equal exactly when the
// track is over (finished, or found unplayable), and never while it still plays:
//  - until the length is known (from construction until the event loop has run, and for
//    streams that never tell it) endMs() is -1 while positionMs() is 0 or more;
//  - while playing, positionMs() stays below endMs() even when the stream runs past its
//    announced length, as estimated MP3 lengths may;
//  - once over, both hold the same figure: the length for a finished track, the point
//    reached (0 if nothing played) for a failed one.
// The length and the finished state change only while the player's thread handles
// GStreamer's messages, so endMs() and positionMs() called in a row see one state.
//
// The sound goes to the outputs of gstsink.h, the next one tried when one cannot be opened;
// TIVORA_AUDIO_SINK replaces them, which lets tests run without a sound server.
class GstPlayer : public QObject, public MediaPlayer {
    Q_OBJECT
public:
    explicit GstPlayer(const QString& path, QObject* parent = nullptr);
    ~GstPlayer() override;

    void play() override;
    qint64 endMs() const override;
    qint64 positionMs() const override;
    void setVolume(int volume) override;
    bool hasFailed() const override;
    Failure failure() const override;
    qint64 soundMs() const override;
    qint64 quietMs() const override;

    // The linear gain the player's volume element is set to, 0 for a failed player: shows
    // what setVolume() did.
    double linearVolume() const;

    // The playbin, null for a failed player: for tests that look inside it.
    GstElement* pipeline() const;

private:
    void open(const QString& path);
    void failNow();
    void handle(const GstBusEvent& event);
    void fail(const GstBusEvent& event);
    bool tryNextOutput(const GstBusEvent& event);
    void refreshDuration();
    void finish(qint64 atMs);
    qint64 livePositionMs() const;
    void checkProgress();

    QString m_path;
    std::unique_ptr<GstPlayback> m_playback;
    bool m_failed = false;
    Failure m_failure = Failure::File;
    int m_output = 0;          // which of the outputs it plays to
    int m_volume = -1;         // the level last set, -1 for none
    bool m_played = false;     // play() has returned at least once
    bool m_prerolled = false;  // the first preroll has been reported done
    bool m_finished = false;
    qint64 m_finishedAtMs = 0;
    qint64 m_durationMs = -1;
    mutable qint64 m_lastPositionMs = 0;
    // Some demuxers wait for ever on a file cut short under them; a track that stops moving
    // for this long is given up as unplayable.
    QTimer* m_progressTimer = nullptr;
    qint64 m_progressPositionMs = -1;
    int m_stillChecks = 0;
};

MediaPlayerFactory gstPlayerFactory();
