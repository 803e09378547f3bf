/*
 * Tests TickerMotion, which the test advances one `step` at a time. The motion keeps two things: a
 * colour pulse that moves from the background towards the target and back, and a scroll cycle that
 * rests for a while and then alternates sideways and downward effects, counting them. `pulsing`,
 * `runIdle` and `runEffect` drive `step` until a state changes, and each stops after about 1000
 * ticks so a state that never changes fails the test instead of hanging it. `positionText` is
 * checked against a table of millisecond values, including negative, NaN, infinite and huge ones.
 */
#include "playlist/ticker.h"
#include "support/casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <vector>

namespace {

// The pulse starts at the background, so its first move is towards the target.
TickerMotion pulsing(const Rgb32& background, const Rgb32& target) {
    TickerMotion m;
    m.setBackground(background);
    m.setTarget(target);
    m.setPulse(background);
    return m;
}

// Steps until the running effect is over; returns how many ticks it took.
int runEffect(TickerMotion& m) {
    int ticks = 0;
    while (m.sideways() || m.downward()) {
        m.step();
        ++ticks;
        // Stops a never-ending effect from hanging the test; the count above 1000 then fails the
        // caller's checks.
        if (ticks > 1000) {
            break;
        }
    }
    return ticks;
}

// Steps while idle; returns the ticks up to and including the one that starts an effect.
int runIdle(TickerMotion& m) {
    int ticks = 0;
    while (!m.sideways() && !m.downward() && ticks <= 1000) {
        m.step();
        ++ticks;
    }
    return ticks;
}

TEST(TickerPulse, BlackToWhiteAndBackWithOneSwitchingTickAtEachEnd) {
    TickerMotion m = pulsing({0, 0, 0}, {255, 255, 255});
    // 51 steps of 5 bring each channel from 0 to exactly 255.
    for (int tick = 1; tick <= 51; ++tick) {
        m.step();
        ASSERT_EQ(m.pulse(), (Rgb32{5 * tick, 5 * tick, 5 * tick})) << tick;
    }
    EXPECT_TRUE(m.fadingUp());
    // At the limit, one step only flips the direction; the colour stays at 255.
    m.step();  // the turn
    EXPECT_FALSE(m.fadingUp());
    EXPECT_EQ(m.pulse(), (Rgb32{255, 255, 255}));
    for (int tick = 1; tick <= 51; ++tick) {
        m.step();
        ASSERT_EQ(m.pulse().r, 255 - 5 * tick) << tick;
    }
    m.step();
    EXPECT_TRUE(m.fadingUp());
    EXPECT_EQ(m.pulse(), (Rgb32{0, 0, 0}));
    m.step();
    EXPECT_EQ(m.pulse(), (Rgb32{5, 5, 5}));
}

// Red moves up in steps of 5 towards 253: 250 after 50 steps, then 255 on step 51, past the
// target. Green and blue already equal both limits, so they never move.
TEST(TickerPulse, ChannelsMoveOnlyTowardsTheirOwnLimitAndMayOvershoot) {
    TickerMotion m = pulsing({0, 100, 300}, {253, 100, 300});
    std::vector<qint32> reds;
    while (m.fadingUp()) {
        m.step();
        reds.push_back(m.pulse().r);
    }
    ASSERT_EQ(reds.size(), 52u);  // 51 steps to 255, then the turn
    EXPECT_EQ(reds[50], 255);
    EXPECT_EQ(reds[51], 255);
    EXPECT_EQ(m.pulse().g, 100);
    EXPECT_EQ(m.pulse().b, 300);
}

// Adding 5 to max - 2 would overflow, so the channel is clamped to max. Below, subtracting 5 from
// min + 3 is clamped to min.
TEST(TickerPulse, ExtremeComponentsSaturateInsteadOfOverflowing) {
    const qint32 top = std::numeric_limits<qint32>::max();
    const qint32 bottom = std::numeric_limits<qint32>::min();
    TickerMotion m = pulsing({bottom + 2, 0, 0}, {top, 0, 0});
    m.setPulse({top - 2, 0, 0});
    m.step();
    EXPECT_EQ(m.pulse().r, top);
    m.step();
    EXPECT_FALSE(m.fadingUp());
    m.setPulse({bottom + 3, 0, 0});
    m.step();
    EXPECT_EQ(m.pulse().r, bottom);
    m.step();
    EXPECT_TRUE(m.fadingUp());
}

TEST(TickerScroll, RestsThenScrollsSidewaysThenDownwards) {
    TickerMotion m;
    m.reset();
    // 500 resting ticks, plus the tick that starts the sideways effect.
    EXPECT_EQ(runIdle(m), 501);
    EXPECT_TRUE(m.sideways());
    EXPECT_EQ(m.xOffset(), 0);
    EXPECT_EQ(m.effectCount(), 1);

    int lowest = 0, highest = 0;
    int ticks = 0;
    while (m.sideways() && ticks < 1000) {
        m.step();
        ++ticks;
        lowest = std::min(lowest, m.xOffset());
        highest = std::max(highest, m.xOffset());
        ASSERT_EQ(m.yOffset(), 0);
    }
    // The offset falls by 5 a tick, reaching -375 on tick 75. Tick 76 would reach -380, which
    // turns into +380, and the offset then falls back to 0 by tick 152.
    EXPECT_EQ(ticks, 152);
    EXPECT_EQ(lowest, -375);  // -380 turns into +380 on the same tick
    EXPECT_EQ(highest, 380);
    EXPECT_EQ(m.xOffset(), 0);
    EXPECT_FALSE(m.wrapped());
    // Finishing an effect resets the resting count, so the next effect comes after another full
    // rest.
    EXPECT_EQ(m.idleCount(), 0);

    EXPECT_EQ(runIdle(m), 501);
    EXPECT_TRUE(m.downward());
    EXPECT_EQ(m.effectCount(), 2);
    lowest = highest = 0;
    ticks = 0;
    while (m.downward() && ticks < 1000) {
        m.step();
        ++ticks;
        lowest = std::min(lowest, m.yOffset());
        highest = std::max(highest, m.yOffset());
        ASSERT_EQ(m.xOffset(), 0);
    }
    // yOffset rises by 1 a tick to 29. Tick 30 turns 30 into -30, and ticks 31 to 60 bring it back
    // to 0.
    EXPECT_EQ(ticks, 60);
    EXPECT_EQ(lowest, -30);
    EXPECT_EQ(highest, 29);
    EXPECT_EQ(m.yOffset(), 0);

    EXPECT_EQ(runIdle(m), 501);
    EXPECT_TRUE(m.sideways());
}

TEST(TickerScroll, NewTextStopsTheScrollAndStartsOverSideways) {
    TickerMotion m;
    runIdle(m);
    runEffect(m);
    runIdle(m);
    ASSERT_TRUE(m.downward());
    for (int i = 0; i < 10; ++i) {
        m.step();
    }
    ASSERT_EQ(m.yOffset(), 10);
    const bool fading = m.fadingUp();

    // `reset` clears the flags and counters but keeps the offset and the pulse direction.
    m.reset();
    EXPECT_FALSE(m.sideways());
    EXPECT_FALSE(m.downward());
    EXPECT_FALSE(m.wrapped());
    EXPECT_EQ(m.effectCount(), 0);
    EXPECT_EQ(m.idleCount(), 0);
    EXPECT_EQ(m.yOffset(), 10);  // left for the next tick to put back
    EXPECT_EQ(m.fadingUp(), fading);

    m.step();
    EXPECT_EQ(m.yOffset(), 0);
    // The step just taken already counts as one resting tick, so 500 more start the effect: 501
    // ticks after `reset`, as from a fresh start.
    EXPECT_EQ(runIdle(m), 500);
    EXPECT_TRUE(m.sideways());
}

// Effects alternate on the parity of the effect count. The count returns to 0 after 100, so effect
// 101 is sideways again, breaking the alternation once.
TEST(TickerScroll, EffectCountWrapsAfterOneHundred) {
    TickerMotion m;
    std::vector<char> kinds;
    for (int effect = 0; effect < 104; ++effect) {
        runIdle(m);
        kinds.push_back(m.sideways() ? 'S' : 'D');
        runEffect(m);
    }
    for (int i = 0; i <= 100; ++i) {
        ASSERT_EQ(kinds[i], i % 2 == 0 ? 'S' : 'D') << i;
    }
    EXPECT_EQ(kinds[101], 'S');  // count 100 went back to 0
    EXPECT_EQ(kinds[102], 'D');
    EXPECT_EQ(kinds[103], 'S');
    EXPECT_EQ(m.effectCount(), 3);
}

struct PositionCase {
    float ms;
    const char* text;
};

// Lets gtest print a case with its milliseconds to one decimal place.
void PrintTo(const PositionCase& c, std::ostream* os) {
    *os << std::fixed << std::setprecision(1) << c.ms << " ms shows " << c.text;
}

class PositionTexts : public testing::TestWithParam<PositionCase> {};

// Shows minutes and seconds within the hour only, so 3600000 ms shows "00:00" and 3907000 ms,
// which is 65 minutes 7 seconds, shows "05:07". Negative, NaN and infinite values show "00:00".
TEST_P(PositionTexts, ShowMinutesAndSecondsWithinTheHour) {
    EXPECT_EQ(positionText(GetParam().ms).toStdString(), GetParam().text) << GetParam().ms;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PositionTexts,
    testing::Values(PositionCase{0.f, "00:00"}, PositionCase{999.f, "00:00"},
                    PositionCase{1000.f, "00:01"}, PositionCase{59999.f, "00:59"},
                    PositionCase{60000.f, "01:00"}, PositionCase{3599999.f, "59:59"},
                    PositionCase{3600000.f, "00:00"}, PositionCase{3907000.f, "05:07"},
                    PositionCase{-0.5f, "00:00"}, PositionCase{-1.f, "00:00"},
                    PositionCase{-61000.f, "00:00"},
                    PositionCase{std::numeric_limits<float>::quiet_NaN(), "00:00"},
                    PositionCase{std::numeric_limits<float>::infinity(), "00:00"},
                    PositionCase{-std::numeric_limits<float>::infinity(), "00:00"},
                    // 2^40 ms: 1099511627 s, 3227 s into its hour.
                    PositionCase{1099511627776.f, "53:47"}),
    [](const testing::TestParamInfo<PositionCase>& info) {
        // Each test is named from its milliseconds through the `casename::milliseconds` helper.
        return casename::milliseconds(info.param.ms);
    });

TEST(PositionText, HugeValuesStayInForm) {
    // For the largest float, only the "mm:ss" form is checked: five characters, a colon, and both
    // parts below 60.
    const QString text = positionText(std::numeric_limits<float>::max());
    ASSERT_EQ(text.size(), 5);
    EXPECT_EQ(text[2], QLatin1Char(':'));
    EXPECT_LT(text.left(2).toInt(), 60);
    EXPECT_LT(text.mid(3).toInt(), 60);
}

}  // namespace
