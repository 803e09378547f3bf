#include "controls/contrast.h"
#include "playlist/ticker.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kEvenRow{225, 235, 245};
constexpr Rgb kOddRow{215, 225, 243};
}  // namespace

TEST(Contrast, RatiosFollowTheWcagLuminance) {
    struct Case {
        Rgb a;
        Rgb b;
        double ratio;
    } const cases[] = {
        {kBlack, kWhite, 21.0},
        {kWhite, kBlack, 21.0},             // order does not matter
        {kEvenRow, kEvenRow, 1.0},          // no contrast at all
        {{190, 190, 190}, kEvenRow, 1.54},  // a disabled-text grey: unreadable
        {{109, 109, 109}, kEvenRow, 4.29},  // the classic system grey: just short
        {{109, 109, 109}, kOddRow, 3.93},
        {{96, 96, 96}, kEvenRow, 5.21},
        {{96, 96, 96}, kOddRow, 4.78},
        {{255, 0, 0}, kWhite, 4.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01)
            << c.a.r << "," << c.a.g << "," << c.a.b << " on " << c.b.r << "," << c.b.g << ","
            << c.b.b;
    }
    EXPECT_DOUBLE_EQ(relativeLuminance(kWhite), 1.0);
    EXPECT_DOUBLE_EQ(relativeLuminance(kBlack), 0.0);
}

TEST(Contrast, ReadableOnKeepsAReadableColourAndOtherwiseReadsOnAnyBackground) {
    EXPECT_EQ(readableOn(kEvenRow, {96, 96, 96}), (Rgb{96, 96, 96}));
    EXPECT_EQ(readableOn(kEvenRow, {190, 190, 190}), kBlack);
    EXPECT_EQ(readableOn({48, 140, 198}, kWhite), kBlack);  // white on a mid blue: 3.7
    EXPECT_EQ(readableOn({0, 0, 128}, {96, 96, 96}), kWhite);
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 15) {
            for (int b = 0; b < 256; b += 15) {
                const Rgb background{r, g, b};
                ASSERT_GE(contrastRatio(readableOn(background, background), background),
                          kReadableContrast)
                    << r << "," << g << "," << b;
            }
        }
    }
}

// The title's pulse over whole cycles, as the ticker moves it: every shade drawn reads on
// the background, the pulse still shows, and it still reaches the target colour. A target
// below the background in every channel never pulses (the ticker only moves a channel up
// towards it): the text now stays readable instead of invisible.
TEST(Contrast, ThePulseAlwaysReadsAndStillPulses) {
    struct Case {
        Rgb32 background;
        Rgb32 target;
        bool pulses;
    };
    const Case cases[] = {
        {{50, 50, 50}, {255, 255, 255}, true},   // the defaults
        {{20, 0, 0}, {0, 200, 0}, true},         // channels moving opposite ways
        {{306, 50, 50}, {255, 255, 511}, true},  // past 255: the low 8 bits are drawn
        {{225, 235, 245}, {0, 0, 40}, false},    // dark text on a light background
    };
    for (const Case& c : cases) {
        const auto low8 = [](const Rgb32& v) { return Rgb{v.r & 0xFF, v.g & 0xFF, v.b & 0xFF}; };
        ReadablePulse readable;
        readable.setColours(low8(c.background), low8(c.target));
        TickerMotion motion;
        motion.setBackground(c.background);
        motion.setTarget(c.target);
        motion.setPulse(c.background);
        double least = 21, most = 1;
        bool reachedTarget = false;
        for (int tick = 0; tick < 400; ++tick) {
            const Rgb drawn = readable.colourAt(motion.pulseProgress());
            const double ratio = contrastRatio(drawn, low8(c.background));
            ASSERT_GE(ratio, kReadableContrast) << "tick " << tick;
            least = std::min(least, ratio);
            most = std::max(most, ratio);
            reachedTarget |= drawn == low8(c.target);
            motion.step();
        }
        if (c.pulses) {
            EXPECT_GT(most - least, 1.0) << "the pulse must still show";
            EXPECT_TRUE(reachedTarget);
        }
    }
}

TEST(Contrast, AFaintTextColourStaysSteadyInAReadableOne) {
    ReadablePulse readable;
    readable.setColours({50, 50, 50}, {90, 90, 90});  // 1.6:1 at best
    for (const double progress : {0.0, 0.5, 1.0}) {
        EXPECT_EQ(readable.colourAt(progress), kWhite);
    }
}
