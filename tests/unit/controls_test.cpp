#include "controls/buttonstate.h"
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
