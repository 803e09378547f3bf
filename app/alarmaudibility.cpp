/*
 * Keeps a ringing alarm's output audible. Each look at the stream, while ringing and enabled,
 * unmutes its output and lifts any channel below half to half, saving the level first seen for
 * each output name; ringingEnded writes every saved level back.
 */
#include "app/alarmaudibility.h"

#include <algorithm>

AlarmAudibility::AlarmAudibility(SoundServer& server, QObject* parent)
    : QObject(parent), m_server(server) {
    connect(&m_server, &SoundServer::streamChanged, this, &AlarmAudibility::follow);
}

void AlarmAudibility::setEnabled(bool on) {
    m_enabled = on;
    follow();
}

void AlarmAudibility::ringingStarted() {
    m_ringing = true;
    follow();
}

void AlarmAudibility::ringingEnded() {
    m_ringing = false;
    for (const OutputLevel& saved : std::as_const(m_saved)) {
        m_server.setOutput(saved);
    }
    m_saved.clear();
}

void AlarmAudibility::follow() {
    const std::optional<StreamView> view = m_server.stream();
    if (!m_ringing || !m_enabled || !view || view->output.output.isEmpty()) {
        return;
    }
    constexpr quint32 kHalf = OutputLevel::kFull / 2;
    const OutputLevel& level = view->output;
    OutputLevel heard = level;
    heard.muted = false;
    for (quint32& channel : heard.channels) {
        channel = std::max(channel, kHalf);
    }
    // Already unmuted at half or more: nothing is saved, so only raised outputs are restored.
    if (heard == level) {
        return;
    }
    // The first level seen is the user's; a later look may see the one set here.
    if (!m_saved.contains(level.output)) {
        m_saved.insert(level.output, level);
    }
    m_server.setOutput(heard);
}
