#include "controls/buttonstate.h"
#include "controls/listplace.h"
#include "support/casename.h"

#include <gtest/gtest.h>

namespace {

// Moves are given as 'i' (inside) or 'o' (outside); 'P' presses, 'R'/'r' release inside or
// outside, 'L' is the leave notification.
struct ButtonCase {
    const char* events;
    bool clicked;
    int finalState;
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.events << (c.clicked ? " clicks" : " does not click") << ", ends in state "
        << c.finalState;
}

class ButtonClicks : public testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonClicks, ReportsOnlyCompletedPresses) {
    ButtonState b;
    int clicks = 0;
    for (const char* e = GetParam().events; *e; ++e) {
        switch (*e) {
            case 'i':
                b.mouseMoved(true);
                break;
            case 'o':
                b.mouseMoved(false);
                break;
            case 'P':
                b.pressed();
                break;
            case 'R':
                clicks += b.released(true);
                break;
            case 'r':
                clicks += b.released(false);
                break;
            case 'L':
                b.left();
                break;
        }
    }
    EXPECT_EQ(clicks, GetParam().clicked ? 1 : 0) << GetParam().events;
    EXPECT_EQ(b.state(), GetParam().finalState);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ButtonClicks,
    testing::Values(ButtonCase{"iPR", true, 0}, ButtonCase{"iPiiR", true, 0},
                    ButtonCase{"iPor", false, 0},
                    ButtonCase{"iPoR", false, 0},  // released off after leaving
                    ButtonCase{"iPoiR", true, 0}, ButtonCase{"iPoooiR", true, 0},
                    ButtonCase{"iPooooiR", true, 0}, ButtonCase{"iL", false, 0},
                    ButtonCase{"i", false, 1}, ButtonCase{"R", false, 0}),
    [](const testing::TestParamInfo<ButtonCase>& info) {
        return casename::spelt(info.param.events);
    });

TEST(ButtonState, FacesFollowTheMouse) {
    ButtonState b;
    b.mouseMoved(true);
    EXPECT_EQ(b.state(), ButtonState::Hover);
    b.pressed();
    EXPECT_EQ(b.state(), ButtonState::Pressed);
    b.mouseMoved(false);
    EXPECT_EQ(b.state(), ButtonState::Hover);  // dragged off: amber
    b.mouseMoved(true);
    EXPECT_EQ(b.state(), ButtonState::Pressed);  // back on: green
}

TEST(ButtonState, EdgesCountAsInside) {
    EXPECT_TRUE(ButtonState::IsInside(72, 20, 72, 20));
    EXPECT_TRUE(ButtonState::IsInside(72, 20, 0, 0));
    EXPECT_FALSE(ButtonState::IsInside(72, 20, 73, 5));
    EXPECT_FALSE(ButtonState::IsInside(72, 20, 5, -1));
}

}  // namespace

// A list window hangs 2 pixels below the main window, unless that would leave the screen:
// then it opens above it, or, where neither fits (200 % scale on 1920 x 1080), at the top of
// the screen, covering the main window's top and not the buttons of either window.
TEST(ListWindowPlace, BelowElseAboveAsHighAsTheScreenAllows) {
    const QRect screen(0, 0, 960, 540);
    struct Case {
        const char* name;
        QRect main;
        QRect expected;
    };
    const Case cases[] = {
        {"below", QRect(100, 50, 369, 145), QRect(100, 197, 369, 228)},
        {"fits exactly below", QRect(100, 165, 369, 145), QRect(100, 312, 369, 228)},
        {"above", QRect(100, 380, 369, 145), QRect(100, 150, 369, 228)},
        {"centred at 200 %", QRect(295, 197, 369, 145), QRect(295, 0, 369, 228)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listWindowPlace(c.main, 369, 228, screen), c.expected) << c.name;
    }
    // A screen that is not the first one, and no screen known.
    EXPECT_EQ(listWindowPlace(QRect(2000, 900, 369, 145), 369, 228, QRect(1920, 0, 1920, 1080)),
              QRect(2000, 670, 369, 228));
    EXPECT_EQ(listWindowPlace(QRect(0, 1000, 369, 145), 369, 228, QRect()),
              QRect(0, 1147, 369, 228));
}
