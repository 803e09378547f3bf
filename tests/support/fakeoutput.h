#pragma once

#include "platform/outputvolume.h"

// A sound output the test sets and reads; `present` false is a machine without a server.
class FakeOutput final : public OutputVolume {
public:
    bool present = true;
    OutputLevel level;
    int writes = 0;

    std::optional<OutputLevel> read() override {
        return present ? std::optional<OutputLevel>(level) : std::nullopt;
    }
    void write(const OutputLevel& to) override {
        level = to;
        ++writes;
    }
};
