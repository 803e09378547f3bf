#pragma once

#include "platform/clock.h"

// A wall clock that moves only when the test says so. Its monotonic clock moves with it,
// unless the test jumps the wall clock alone, as a resume or a clock change does.
class FakeClock final : public Clock {
public:
    explicit FakeClock(qint64 ms = 0) : m_ms(ms) {}
    qint64 nowMs() const override { return m_ms; }
    qint64 monotonicMs() const override { return m_monoMs; }
    void set(qint64 ms) {
        m_monoMs += ms - m_ms;
        m_ms = ms;
    }
    void advance(qint64 ms) {
        m_ms += ms;
        m_monoMs += ms;
    }
    void jumpTo(qint64 ms) { m_ms = ms; }
    void jumpBy(qint64 ms) { m_ms += ms; }

private:
    qint64 m_ms;
    qint64 m_monoMs = 0;
};

// A fixed random sequence, cycled.
#include "platform/randomsource.h"

#include <vector>

class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> values) : m_values(std::move(values)) {}
    int next() override {
        const int v = m_values.empty() ? 0 : m_values[m_next % m_values.size()];
        ++m_next;
        return v;
    }

private:
    std::vector<int> m_values;
    size_t m_next = 0;
};
