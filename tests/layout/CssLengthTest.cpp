/*
 * Checks that LengthToPx turns CSS values into pixels against one fixed base, one named test for
 * each row of a table, and that LineSpacingSixteenths clamps the line spacing it derives.
 */
#include <gtest/gtest.h>

#include "engine/core/Limits.h"
#include "engine/layout/CssLength.h"
#include "tests/support/TestSupport.h"

namespace {

// One row: `what` names the generated test, `value` is the CSS value and `expected` the pixels it
// must give.
struct LengthCase {
    const char* what;
    CssValue value;
    int expected;
};

class Lengths : public testing::TestWithParam<LengthCase> {};

// Containing width 600, element font 20 px, default font 24 px.
TEST_P(Lengths, Table) {
    const CssLengthBase base{600, 20, 24};
    EXPECT_EQ(LengthToPx(GetParam().value, base), GetParam().expected);
}

// Em, ex, pt, pc, in, cm and mm values are in 256ths and percentages are whole: 2*256 em of a 20
// px font gives 40, and 5% of 600 gives 30. Points scale so that 12pt is the 24 px default, which
// makes an inch 144 px. 254*256/100 truncates to 650, just under 2.54 cm, so that row gives 143.
const LengthCase kLengthCases[] = {
    {"px as given", {CssValueType::Px, 17}, 17},
    {"negative px", {CssValueType::Px, -10}, -10},
    {"em of the element font", {CssValueType::Em, 2 * 256}, 40},
    {"half an em", {CssValueType::Em, 128}, 10},
    {"ex is half an em", {CssValueType::Ex, 256}, 10},
    {"percent of the containing width", {CssValueType::Percent, 5}, 30},
    {"12pt is the default font size", {CssValueType::Pt, 12 * 256}, 24},
    {"1pc is 12pt", {CssValueType::Pc, 256}, 24},
    {"1in is 72pt", {CssValueType::In, 256}, 144},
    {"2.54cm is an inch", {CssValueType::Cm, 254 * 256 / 100}, 143},
    {"25.4mm is an inch", {CssValueType::Mm, 254 * 256 / 10}, 143},
    {"inherit is 0", {CssValueType::Inherit, 99}, 0},
    {"unspecified is 0", {CssValueType::Unspecified, 99}, 0},
    {"a colour is no length", {CssValueType::Color, 0xFFFFFF}, 0},
    {"huge em values saturate", {CssValueType::Em, 0x7FFFFFFF}, kMaxLayoutLengthPx},
    {"huge negative percentages saturate",
     {CssValueType::Percent, -0x7FFFFFFF},
     -kMaxLayoutLengthPx},
};

INSTANTIATE_TEST_SUITE_P(Cases, Lengths, testing::ValuesIn(kLengthCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

// Results are sixteenths of the font height, kept between 1 and 255: 30 px, 384 em (1.5) and 150%
// each give 24 over a height of 20, and inherit returns the last argument.
TEST(LineSpacing, FromLineHeight) {
    EXPECT_EQ(LineSpacingSixteenths({CssValueType::Px, 30}, 20, 16), 24);
    EXPECT_EQ(LineSpacingSixteenths({CssValueType::Em, 384}, 20, 16), 24);
    EXPECT_EQ(LineSpacingSixteenths({CssValueType::Percent, 150}, 20, 16), 24);
    EXPECT_EQ(LineSpacingSixteenths({CssValueType::Inherit, 0}, 20, 19), 19);
    EXPECT_EQ(LineSpacingSixteenths({CssValueType::Px, 30}, 0, 16), 255);  // no font height
    EXPECT_EQ(LineSpacingSixteenths({CssValueType::Percent, 100000}, 20, 16), 255);
    EXPECT_EQ(LineSpacingSixteenths({CssValueType::Px, 0}, 20, 16), 1);
}

}  // namespace
