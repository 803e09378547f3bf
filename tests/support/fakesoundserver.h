#pragma once

#include "platform/soundserver.h"

#include <QList>
#include <QMap>

// A sound server the test drives: it shows the stream the test gives it, and keeps the levels
// set on each output.
class FakeSoundServer final : public SoundServer {
public:
    bool watching = false;
    bool connected = true;
    std::optional<StreamView> view;
    QMap<QString, OutputLevel> outputs;  // every output's level, as last set or shown
    int writes = 0;

    void setWatching(bool on) override { watching = on; }
    bool isConnected() const override { return connected; }
    std::optional<StreamView> stream() const override { return connected ? view : std::nullopt; }
    void setOutput(const OutputLevel& level) override {
        ++writes;
        outputs[level.output] = level;
        if (view && view->output.output == level.output) {
            view->output = level;
        }
    }

    // Test controls. The stream plays on `level`'s output, which is shown at that level.
    void showStream(const OutputLevel& level, bool running = true) {
        outputs[level.output] = level;
        view = StreamView{running, level, OutputLevel::kFull};
        Q_EMIT streamChanged();
    }
    void setConnected(bool on) {
        connected = on;
        Q_EMIT connectedChanged(on);
        Q_EMIT streamChanged();
    }
};
