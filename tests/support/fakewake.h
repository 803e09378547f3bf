#pragma once

#include "platform/sleepinhibitor.h"
#include "platform/waketimer.h"

#include <QStringList>

// A wake timer that expires only when the test says so.
class FakeWakeTimer final : public WakeTimer {
public:
    bool arm(qint64 epochSecs) override {
        m_armedFor = epochSecs;
        ++m_arms;
        return m_allowed;
    }
    void disarm() override { m_armedFor = -1; }

    void expire() {
        m_armedFor = -1;
        Q_EMIT expired();
    }
    void setAllowed(bool allowed) { m_allowed = allowed; }
    qint64 armedFor() const { return m_armedFor; }  // -1 when disarmed
    int arms() const { return m_arms; }

private:
    qint64 m_armedFor = -1;
    int m_arms = 0;
    bool m_allowed = true;
};

// An inhibitor lock that only records, and a resume the test sends.
class FakeSleepInhibitor final : public SleepInhibitor {
public:
    void hold(const QString& why) override {
        if (!m_held) {
            m_held = true;
            m_reasons << why;
        }
    }
    void release() override { m_held = false; }
    bool isHeld() const override { return m_held; }

    void resume() { Q_EMIT resumed(); }
    QStringList reasons() const { return m_reasons; }  // one entry per lock taken

private:
    bool m_held = false;
    QStringList m_reasons;
};
