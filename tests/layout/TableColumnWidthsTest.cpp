/*
 * Checks how a table's inner width is shared among its columns. Requests are fixed pixels,
 * percentages, or free columns with a content weight and an optional narrowest width. Each named
 * case lists the expected widths, and the shared test also checks two rules: no width is negative,
 * and the widths add up to the table width less 2 pixels.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/layout/TableColumnWidths.h"
#include "tests/support/TestSupport.h"

namespace {

using Kind = TableColumnRequest::Kind;

// A fixed-width request; the weight and narrowest width stay 0.
TableColumnRequest Px(int v) {
    return {Kind::Px, v, 0, 0};
}
TableColumnRequest Pct(int v) {
    return {Kind::Percent, v, 0, 0};
}
// A column with no set width that shares the leftover by weight and gets at least minWidth when
// that fits.
TableColumnRequest Free(int64_t weight, int64_t minWidth = 0) {
    return {Kind::Free, 0, weight, minWidth};
}

// One table case: its name, the table width, the column requests and the widths expected.
struct WidthCase {
    const char* what;
    int tableWidth;
    std::vector<TableColumnRequest> columns;
    std::vector<int> expected;
};

class ColumnWidths : public testing::TestWithParam<WidthCase> {};

TEST_P(ColumnWidths, Table) {
    const WidthCase& c = GetParam();
    const std::vector<int> widths = ComputeColumnWidths(c.tableWidth, c.columns);
    EXPECT_EQ(widths, c.expected);
    // The shrinking cases check that no column width drops below zero.
    for (int w : widths)
        EXPECT_GE(w, 0);
    // A table of 2 pixels or less has no inner room, so its widths are only compared, not summed.
    if (c.tableWidth > 2 && !widths.empty()) {
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), c.tableWidth - 2);
    }
}

// Worked example, 402 pixels with Px(100), Px(200): 400 are available, and the 100 left over split
// evenly gives 150 and 250.
const WidthCase kWidthCases[] = {
    {"free columns share by content weight", 302, {Free(100), Free(200)}, {100, 200}},
    {"free columns without content share evenly",
     302,
     {Free(0), Free(0), Free(0)},
     {100, 100, 100}},
    {"pixel widths that fit are kept, the leftover spread", 402, {Px(100), Px(200)}, {150, 250}},
    {"a fixed and a free column", 402, {Px(100), Free(10)}, {100, 300}},
    {"percentages of the table width", 402, {Pct(25), Free(10)}, {100, 300}},
    // 60 % and 50 % with one free column may use at most 97 %: 52 % and 44 % of 1002 pixels.
    {"percentages over the limit are scaled down",
     1002,
     {Pct(60), Pct(50), Free(0)},
     {521, 440, 39}},
    // 300 px of 200 is 150 %, cut to 97 %; the free column's 8 pixels then shrink with it.
    {"pixel widths asking for too much become percentages", 202, {Px(300), Free(0)}, {193, 7}},
    // 94 % leaves 5 pixels for two free columns: 8 each, then everything shrinks to fit.
    {"free columns are at least 8 pixels before the table shrinks",
     102,
     {Pct(100), Free(0), Free(0)},
     {86, 7, 7}},
    {"more than 33 free columns leave nothing for percentages", 1002,
     std::vector<TableColumnRequest>(34, Free(1)),
     // 1000 / 34 = 29, and the 14 pixels left go to the first columns.
     std::vector<int>{30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 29, 29, 29,
                      29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 29}},
    {"a table 2 pixels wide has no room", 2, {Px(10), Free(5)}, {0, 0}},
    {"a table of negative width has no room", -50, {Pct(50), Free(5)}, {0, 0}},
    {"many narrow columns shrink below 8 pixels",
     12,
     {Free(1), Free(1), Free(1), Free(1)},
     {3, 3, 2, 2}},
    {"negative requests count as none", 102, {Px(-40), Pct(-10), Free(-5)}, {34, 33, 33}},
    {"no columns", 100, {}, {}},
    // 300 pixels: 40 and 60 first, the other 200 by weight 1:4.
    {"free columns get their narrowest width before sharing",
     302,
     {Free(10, 40), Free(40, 60)},
     {80, 220}},
    {"narrowest widths that do not fit are shared by weight",
     102,
     {Free(10, 90), Free(30, 90)},
     {25, 75}},
};

// Each case becomes a named test built from its description.
INSTANTIATE_TEST_SUITE_P(Cases, ColumnWidths, testing::ValuesIn(kWidthCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

}  // namespace
