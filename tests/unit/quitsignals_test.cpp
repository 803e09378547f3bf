#include "platform/linux/quitsignals.h"
#include "support/eventloop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ostream>

namespace {

struct EndSignal {
    const char* name;
    int number;
};

void PrintTo(const EndSignal& s, std::ostream* os) {
    *os << s.name;
}

class QuitSignalsTest : public ::testing::TestWithParam<EndSignal> {
protected:
    void SetUp() override { ensureCoreApplication(); }
};

// Each signal is told once through the event loop, even one that came before anyone
// listened (a logout during start-up); the handlers then go back to the default, so a
// second signal ends a program that hangs on its way out.
TEST_P(QuitSignalsTest, ASignalIsToldOnceThroughTheLoop) {
    ASSERT_TRUE(QuitSignals::catchSignals());
    ASSERT_EQ(std::raise(GetParam().number), 0);  // still alive: caught, not acted on

    QuitSignals watcher;
    int told = 0;
    int number = 0;
    QObject::connect(&watcher, &QuitSignals::quitRequested, [&](int n) {
        ++told;
        number = n;
    });
    ASSERT_TRUE(runUntil([&] { return told > 0; }, std::chrono::seconds(5)));
    pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(number, GetParam().number);

    struct sigaction now {};
    ASSERT_EQ(::sigaction(GetParam().number, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalsTest,
                         ::testing::Values(EndSignal{"SIGTERM", SIGTERM},
                                           EndSignal{"SIGINT", SIGINT},
                                           EndSignal{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
