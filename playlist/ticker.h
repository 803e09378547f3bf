#pragma once

#include "settings/rgb32.h"

#include <QString>
#include <QtGlobal>

// The title ticker's motion, one 50 ms tick at a time: the text pulses between the
// background colour and the target colour, and after resting about 25 seconds scrolls out
// of its window and back in, sideways and downwards in turn.
class TickerMotion {
public:
    // Thresholds of the scroll effects, in ticks and pixels.
    static constexpr int kIdleTicks = 500;  // an effect starts on the tick after this
    static constexpr int kSidewaysStep = 5;
    static constexpr int kSidewaysTurn = 380;
    static constexpr int kDownwardTurn = 30;
    static constexpr int kMaxEffectCount = 100;  // above this the count starts again at 0
    static constexpr int kPulseStep = 5;

    // What a new text resets: the running effect and the counts. The offsets, the fading
    // direction and the pulse colour go on from where they are.
    void reset();
    void step();

    void setTarget(const Rgb32& c) { m_target = c; }
    void setBackground(const Rgb32& c) { m_background = c; }
    void setPulse(const Rgb32& c) { m_pulse = c; }

    const Rgb32& target() const { return m_target; }
    const Rgb32& background() const { return m_background; }
    const Rgb32& pulse() const { return m_pulse; }
    bool fadingUp() const { return m_fadingUp; }
    bool sideways() const { return m_sideways; }
    bool downward() const { return m_downward; }
    bool wrapped() const { return m_wrapped; }
    qint32 effectCount() const { return m_effectCount; }
    qint32 idleCount() const { return m_idleCount; }
    qint32 xOffset() const { return m_xOffset; }
    // Where the pulse stands between the background (0) and the target (1), read on the
    // channel with the longest way between the two; 1 when they are the same colour.
    double pulseProgress() const;
    qint32 yOffset() const { return m_yOffset; }

private:
    void stepPulse();
    void stepSideways();
    void stepDownward();
    void stepIdle();

    Rgb32 m_target;
    Rgb32 m_background;
    Rgb32 m_pulse;
    bool m_fadingUp = true;
    bool m_sideways = false;
    bool m_downward = false;
    bool m_wrapped = false;
    qint32 m_effectCount = 0;
    qint32 m_idleCount = 0;
    qint32 m_xOffset = 0;
    qint32 m_yOffset = 0;
};

// A play position in milliseconds as minutes and seconds, "%M:%S": hours are dropped, so
// 65 minutes 7 seconds reads "05:07". Negative, infinite and NaN positions read "00:00".
QString positionText(float ms);
