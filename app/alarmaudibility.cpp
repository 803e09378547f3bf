#include "app/alarmaudibility.h"

#include <algorithm>

void AlarmAudibility::ringingStarted() {
    if (!m_enabled || m_saved) {
        return;
    }
    const std::optional<OutputLevel> level = m_output.read();
    if (!level) {
        return;  // no sound server: ring as ever
    }
    constexpr quint32 kHalf = OutputLevel::kFull / 2;
    OutputLevel heard = *level;
    heard.muted = false;
    for (quint32& channel : heard.channels) {
        channel = std::max(channel, kHalf);
    }
    if (heard == *level) {
        return;
    }
    m_saved = level;
    m_output.write(heard);
}

void AlarmAudibility::ringingEnded() {
    if (m_saved) {
        m_output.write(*m_saved);
        m_saved.reset();
    }
}
