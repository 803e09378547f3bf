/*
 * Steps the title ticker's colour pulse and scroll offsets, and formats play positions. Each step
 * moves the pulse, then runs one of the sideways scroll, the downward scroll or the idle count,
 * chosen by two flags that stepIdle sets and that each scroll clears when it ends. Channels move
 * with saturating arithmetic, so values from an edited file cannot overflow.
 */
#include "playlist/ticker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Colours come from a hand-editable file, so a component may sit anywhere in the 32-bit
// range; stepping saturates instead of overflowing.
qint32 stepBy(qint32 value, qint32 delta) {
    const qint64 sum = qint64(value) + delta;
    if (sum > std::numeric_limits<qint32>::max()) {
        return std::numeric_limits<qint32>::max();
    }
    if (sum < std::numeric_limits<qint32>::min()) {
        return std::numeric_limits<qint32>::min();
    }
    return qint32(sum);
}

// The fade turns only once every channel has arrived, so the slowest channel decides.
bool allAtOrAbove(const Rgb32& c, const Rgb32& limit) {
    return c.r >= limit.r && c.g >= limit.g && c.b >= limit.b;
}

bool allAtOrBelow(const Rgb32& c, const Rgb32& limit) {
    return c.r <= limit.r && c.g <= limit.g && c.b <= limit.b;
}

// A step may pass the limit: at 252 towards 255 with a step of 5, the channel becomes 257. A
// channel already at or past its limit stays where it is while the others move.
void raiseTowards(qint32& channel, qint32 limit, qint32 delta) {
    if (channel < limit) {
        channel = stepBy(channel, delta);
    }
}

void lowerTowards(qint32& channel, qint32 limit, qint32 delta) {
    if (channel > limit) {
        channel = stepBy(channel, -delta);
    }
}

}  // namespace

// Clearing m_idleCount makes a new text rest for kIdleTicks before moving; clearing m_effectCount
// makes its first effect the sideways one.
void TickerMotion::reset() {
    m_sideways = false;
    m_downward = false;
    m_wrapped = false;
    m_effectCount = 0;
    m_idleCount = 0;
}

void TickerMotion::step() {
    stepPulse();
    if (m_sideways) {
        stepSideways();
    } else if (m_downward) {
        stepDownward();
    } else {
        stepIdle();
    }
}

void TickerMotion::stepPulse() {
    // A tick either turns the fade round or moves the colour, never both.
    if (m_fadingUp) {
        if (allAtOrAbove(m_pulse, m_target)) {
            m_fadingUp = false;
            return;
        }
        raiseTowards(m_pulse.r, m_target.r, kPulseStep);
        raiseTowards(m_pulse.g, m_target.g, kPulseStep);
        raiseTowards(m_pulse.b, m_target.b, kPulseStep);
    } else {
        if (allAtOrBelow(m_pulse, m_background)) {
            m_fadingUp = true;
            return;
        }
        lowerTowards(m_pulse.r, m_background.r, kPulseStep);
        lowerTowards(m_pulse.g, m_background.g, kPulseStep);
        lowerTowards(m_pulse.b, m_background.b, kPulseStep);
    }
}

void TickerMotion::stepSideways() {
    // Starting from 0, the offset reaches -380 on the 76th tick and jumps to 380; 76 more ticks
    // bring it to 0, ending the effect after 152 ticks.
    m_xOffset -= kSidewaysStep;
    if (m_xOffset <= -kSidewaysTurn) {
        m_xOffset = kSidewaysTurn;
        m_wrapped = true;
    }
    if (m_xOffset <= 0 && m_wrapped) {
        m_sideways = false;
        m_wrapped = false;
        m_idleCount = 0;
    }
}

void TickerMotion::stepDownward() {
    // The text moves down one pixel a tick, jumps from 30 to -30 on the 30th tick and ends back at
    // 0 on the 60th.
    m_yOffset += 1;
    if (m_yOffset >= kDownwardTurn) {
        m_yOffset = -kDownwardTurn;
        m_wrapped = true;
    }
    if (m_yOffset >= 0 && m_wrapped) {
        m_downward = false;
        m_wrapped = false;
        m_idleCount = 0;
    }
}

void TickerMotion::stepIdle() {
    m_idleCount += 1;
    m_xOffset = 0;
    m_yOffset = 0;
    if (m_idleCount <= kIdleTicks) {
        return;
    }
    // Even counts scroll sideways and odd counts scroll down. After the effect for count 100, the
    // count becomes 101 and is reset to 0, so two sideways effects run back to back.
    if (m_effectCount % 2 == 0) {
        m_sideways = true;
    } else {
        m_downward = true;
    }
    m_effectCount += 1;
    if (m_effectCount > kMaxEffectCount) {
        m_effectCount = 0;
    }
}

double TickerMotion::pulseProgress() const {
    // Widened to qint64, so that channel differences across the whole qint32 range cannot
    // overflow.
    const qint64 spans[] = {qint64(m_target.r) - m_background.r,
                            qint64(m_target.g) - m_background.g,
                            qint64(m_target.b) - m_background.b};
    const qint64 moved[] = {qint64(m_pulse.r) - m_background.r, qint64(m_pulse.g) - m_background.g,
                            qint64(m_pulse.b) - m_background.b};
    int widest = 0;
    for (int c = 1; c < 3; ++c) {
        if (std::llabs(spans[c]) > std::llabs(spans[widest])) {
            widest = c;
        }
    }
    if (spans[widest] == 0) {
        return 1.0;
    }
    // With background (0,0,0), target (200,100,50) and pulse (100,50,25), red has the widest span
    // and the result is 100/200 = 0.5. Overshoot is clamped to 1.
    return std::clamp(double(moved[widest]) / double(spans[widest]), 0.0, 1.0);
}

QString positionText(float ms) {
    // Work in double: every float is exact there, and the range check keeps the conversion
    // to int defined.
    const double seconds = std::trunc(double(ms) / 1000.0);
    int withinHour = 0;
    // A NaN or infinite position fails this test and reads "00:00"; trunc drops part-seconds, so
    // 59999.9 ms reads "00:59".
    if (std::isfinite(seconds) && seconds >= 0) {
        withinHour = int(std::fmod(seconds, 3600.0));
    }
    return QStringLiteral("%1:%2")
        .arg(withinHour / 60, 2, 10, QLatin1Char('0'))
        .arg(withinHour % 60, 2, 10, QLatin1Char('0'));
}
