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
    quint64 run = 0;      // the run (see GstPlayback::startRun) it was posted in
    QString message;      // an error's text, for anyone
    QString debug;        // an error's details, for a developer; may be empty
    bool output = false;  // an error of the output: the sound has no way out, the file is fine
};

// What the players share: one pipeline, the software volume element inside it that alone
// sets the level, the meter ahead of it, and the watch on its bus.
//
// Bus messages are taken on GStreamer's streaming threads and handed to the thread that made
// the playback (the GUI thread), where the handler may destroy the player, and this with it.
// Nothing reaches the handler once this is destroyed or stopped.
//
// State changes and seeks wait on the sound server (connecting, closing a stream, flushing),
// for as long as it takes to answer: they run in order on a thread of the playback's own,
// never on the caller's.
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
    // The pipeline's output, to ask for the position and the length: asked of the pipeline,
    // they wait for a state change under way, and one waits for as long as a hung sound
    // server does not answer. Held from here on (sinking a floating one); null once stopped.
    void setOutput(GstElement* sink);
    GstElement* output() const { return m_output; }

    // Runs `task` on the playback's control thread, after every task handed over before it.
    // The pipeline it is given is held for it.
    void control(std::function<void(GstElement*)> task);
    // A state change on the control thread; a refused one reaches the handler as an error.
    void setState(int state);

    // The meter's view of the run (see MediaPlayer::soundMs and quietMs).
    qint64 soundMs() const;
    qint64 quietMs() const;

    // Numbers a new run of the pipeline, so that an end of stream posted before a restart
    // is not taken as the end of the new run. Call after handing over the flush of the old
    // one. The meter starts counting anew with it.
    void startRun();
    // The newest run asked for.
    quint64 run() const;

    // 0..1000, on the cubic scale a listener hears as even steps.
    void setVolume(int volume);
    // The linear gain the volume element is set to; 0 once stopped.
    double linearVolume() const;

    // Hands the handler an error found outside the bus, later, as if the bus had posted it.
    void postError(const QString& message, bool output = false);

    // Silences the pipeline and stops it off this thread; the messages stop here.
    void stop();

private:
    struct Link;

    struct Control;

    GstElement* m_pipeline = nullptr;
    GstElement* m_volume = nullptr;
    GstElement* m_output = nullptr;
    std::unique_ptr<Control> m_control;
    quint64 m_run = 0;
    // Events are queued to this object: whatever is still queued when it goes goes with it.
    QObject m_receiver;
    std::shared_ptr<Link> m_link;
};

// The meter a pipeline's audio goes through before its volume element: it posts the peak
// level the playback counts as sound or silence.
inline constexpr const char* kMeterDescription =
    "audioconvert ! level name=meter post-messages=true interval=250000000";

// One line on standard error: "tivora: cannot play NAME: MESSAGE (DEBUG)". An output that
// stays away fails every sound tried on it, once a second while an alarm rings: an output's
// failure is told only when it differs from the one told before it.
void reportCannotPlay(const QString& name, const QString& message, const QString& debug = {},
                      bool output = false);
