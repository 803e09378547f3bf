#pragma once

#include <QList>
#include <QString>

// How loud a sound output is: its mute switch and the volume of each channel, where
// `kFull` is 100 %.
struct OutputLevel {
    static constexpr quint32 kFull = 0x10000U;
    QString output;  // which output, in the sound server's own naming
    bool muted = false;
    QList<quint32> channels;
    bool operator==(const OutputLevel&) const = default;

    quint32 loudest() const;
};
