#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// How loud a sound output is: its mute switch and the volume of each channel, where
// `kFull` is 100 %.
struct OutputLevel {
    static constexpr quint32 kFull = 0x10000U;
    QString output;  // which output, in the sound server's own naming
    bool muted = false;
    QList<quint32> channels;
    bool operator==(const OutputLevel&) const = default;
};

// The sound output this program plays to.
class OutputVolume {
public:
    virtual ~OutputVolume() = default;
    // Nothing where there is no sound server.
    virtual std::optional<OutputLevel> read() = 0;
    virtual void write(const OutputLevel& level) = 0;
};

// Through libpulse, which PulseAudio serves and PipeWire too.
std::unique_ptr<OutputVolume> makePulseOutputVolume();
