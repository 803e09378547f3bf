#pragma once

#include "platform/mediacontrols.h"

#include <QList>

// Media controls that keep every state shown; the test asks as a desktop would.
class FakeMediaControls final : public MediaControls {
public:
    void show(const MediaControlsState& state) override {
        if (m_shown.isEmpty() || !(m_shown.last() == state)) {
            m_shown << state;
        }
    }
    const MediaControlsState& state() const { return m_shown.last(); }
    qsizetype changes() const { return m_shown.size(); }

private:
    QList<MediaControlsState> m_shown;
};
