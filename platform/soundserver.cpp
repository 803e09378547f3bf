#include "platform/soundserver.h"

#include <algorithm>

quint32 OutputLevel::loudest() const {
    return channels.isEmpty() ? 0 : *std::max_element(channels.begin(), channels.end());
}

bool StreamView::audible() const {
    // A tenth of the way up the server's scale is about -60 dB: a whisper at best.
    constexpr quint32 kWhisper = OutputLevel::kFull / 10;
    return running && !output.muted && output.loudest() >= kWhisper && streamVolume >= kWhisper;
}
