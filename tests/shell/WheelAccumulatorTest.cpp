/*
 * Drives WheelAccumulator with sequences of wheel deltas and checks the whole notches each Add
 * call returns, one notch being 120 units. The cases show three things: a remainder carried
 * between calls, a change of direction dropping the opposite remainder, and a cap on notches per
 * call. A separate test covers Reset.
 */
#include "shell/WheelAccumulator.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/TestSupport.h"

namespace {

struct WheelCase {
    const char* what;
    std::vector<int> deltas;
    std::vector<int> notches;  // returned for each delta
};

// In the worked case {100, 100, 40}, the first 100 gives 0. Then 200 gives one notch and keeps 80,
// and 80 + 40 = 120 gives one more. In the turning-back case the -100 replaces the pending 100, so
// only 20 more are needed for -1.
const WheelCase kCases[] = {
    {"one mouse notch away", {120}, {1}},
    {"one mouse notch towards the user", {-120}, {-1}},
    {"half a notch does nothing yet", {60}, {0}},
    {"two notches at once", {-240}, {-2}},
    {"touchpad steps add up to a notch", {30, 30, 30, 30, 30}, {0, 0, 0, 1, 0}},
    {"touchpad steps towards the user", {-50, -50, -50}, {0, 0, -1}},
    {"the rest of a notch is kept", {100, 100, 40}, {0, 1, 1}},
    {"turning back starts afresh", {100, -100, -20}, {0, 0, -1}},
    {"huge deltas are bounded", {2000000000, 2000000000}, {100, 100}},
};

class WheelAccumulatorTest : public testing::TestWithParam<WheelCase> {};

TEST_P(WheelAccumulatorTest, CountsWholeNotches) {
    const WheelCase& c = GetParam();
    WheelAccumulator wheel;
    std::vector<int> notches;
    for (const int delta : c.deltas)
        notches.push_back(wheel.Add(delta));
    EXPECT_EQ(notches, c.notches);
}

INSTANTIATE_TEST_SUITE_P(Deltas, WheelAccumulatorTest, testing::ValuesIn(kCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

// Pending reports the carried remainder; after Reset only the second 100 counts.
TEST(WheelAccumulator, ResetDropsTheRest) {
    WheelAccumulator wheel;
    EXPECT_EQ(wheel.Add(100), 0);
    wheel.Reset();
    EXPECT_EQ(wheel.Add(100), 0);
    EXPECT_EQ(wheel.Pending(), 100);
}

}  // namespace
