#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

typedef struct _GstElement GstElement;

// A message from a pipeline's bus that a player acts on.
struct GstBusEvent {
    enum class Kind { Error, EndOfStream, DurationChanged, AsyncDone };
    Kind kind = Kind::Error;
    quint64 run = 0;  // the run (see GstPlayback::startRun) it was posted in
    QString message;  // an error's text, for anyone
    QString debug;    // an error's details, for a developer; may be empty
};

// What the players share: one pipeline, the software volume element inside it that alone
// sets the level, and the watch on its bus.
//
// Bus messages are taken on GStreamer's streaming threads and handed to the thread that made
// the playback (the GUI thread), where the handler may destroy the player, and this with it.
// Nothing reaches the handler once this is destroyed or stopped.
class GstPlayback {
public:
    using Handler = std::function<void(const GstBusEvent&)>;

    // Takes over a reference to each element (sinking floating ones); `volume` may be null.
    GstPlayback(GstElement* pipeline, GstElement* volume, Handler handler);
    ~GstPlayback();
    GstPlayback(const GstPlayback&) = delete;
    GstPlayback& operator=(const GstPlayback&) = delete;

    // Null once stopped.
    GstElement* pipeline() const { return m_pipeline; }

    // Numbers a new run of the pipeline, so that an end of stream posted before a restart
    // is not taken as the end of the new run. Call after flushing the old one.
    void startRun();
    quint64 run() const;

    // 0..1000, on the cubic scale a listener hears as even steps.
    void setVolume(int volume);
    // The linear gain the volume element is set to; 0 once stopped.
    double linearVolume() const;

    // Hands the handler an error found outside the bus, later, as if the bus had posted it.
    void postError(const QString& message);

    // Silences the pipeline and stops it off this thread; the messages stop here.
    void stop();

private:
    struct Link;

    GstElement* m_pipeline = nullptr;
    GstElement* m_volume = nullptr;
    // Events are queued to this object: whatever is still queued when it goes goes with it.
    QObject m_receiver;
    std::shared_ptr<Link> m_link;
};

// One line on standard error: "tivora: cannot play NAME: MESSAGE (DEBUG)".
void reportCannotPlay(const QString& name, const QString& message, const QString& debug = {});
