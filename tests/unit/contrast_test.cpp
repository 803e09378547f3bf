#include "controls/contrast.h"

#include <gtest/gtest.h>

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
