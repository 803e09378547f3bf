#pragma once

#include "platform/outputvolume.h"

#include <QObject>

#include <memory>
#include <optional>

// What the sound server shows of this program's sound: whether it runs, and on which output
// at what volume.
struct StreamView {
    bool running = false;                       // a stream of this program's is playing, not paused
    OutputLevel output;                         // the output the stream plays to
    quint32 streamVolume = OutputLevel::kFull;  // the stream's own level, its loudest channel
    bool operator==(const StreamView&) const = default;

    // Whether what the stream carries reaches the room: running, on an unmuted output, at a
    // volume above a whisper.
    bool audible() const;
};

// The sound server, followed without ever making the caller wait for it: answers arrive as
// signals. While watched it stays connected, and comes back by itself, checking no more than
// once a second, when the server goes away and returns.
class SoundServer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void setWatching(bool on) = 0;
    virtual bool isConnected() const = 0;
    // This program's stream as last seen; none while the server is away or has no stream of
    // this program's.
    virtual std::optional<StreamView> stream() const = 0;
    // Sets an output's mute switch and volumes; done in the background, in the order asked.
    virtual void setOutput(const OutputLevel& level) = 0;

Q_SIGNALS:
    void connectedChanged(bool connected);
    void streamChanged();
};

// Through libpulse, which PulseAudio serves and PipeWire too. libpulse is opened when the
// server is first watched; where it is missing, the server is never connected.
std::unique_ptr<SoundServer> makePulseSoundServer();
