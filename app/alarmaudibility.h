#pragma once

#include "platform/outputvolume.h"

#include <optional>

// Makes a ringing alarm heard: an output that is muted or below half volume is unmuted and
// raised to half for the ringing, and put back exactly as it was when the ringing ends.
class AlarmAudibility {
public:
    explicit AlarmAudibility(OutputVolume& output) : m_output(output) {}
    ~AlarmAudibility() { ringingEnded(); }
    AlarmAudibility(const AlarmAudibility&) = delete;
    AlarmAudibility& operator=(const AlarmAudibility&) = delete;

    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }

    void ringingStarted();
    void ringingEnded();

private:
    OutputVolume& m_output;
    bool m_enabled = true;
    std::optional<OutputLevel> m_saved;  // what the user had, while we hold the output up
};
