/*
 * Tests the view geometry helpers: whether two pages fit side by side, how the view splits into
 * page rectangles, the limits on a view side and the choice of the nearest listed font size.
 */
#include "engine/view/ViewPageRects.h"

#include <gtest/gtest.h>

namespace {

// The cases fit this rule: page mode, a width of at least 20 font sizes, and width x 5 >= height x
// 6. For 480x400 at 24 that is 480 >= 480 and 2400 >= 2400. At 401 high the right side is 2406,
// and 479 is below 480.
TEST(ViewPageRects, TwoPagesNeedPageModeWidthAndLandscape) {
    struct Case {
        bool pageMode;
        int width, height, fontSize;
        bool two;
    };
    const Case cases[] = {
        {true, 1000, 700, 24, true},    // 1000 >= 480 and 5000 >= 4200
        {true, 700, 1000, 24, false},   // portrait
        {false, 1000, 700, 24, false},  // scroll mode
        {true, 479, 300, 24, false},    // narrower than 20 em
        {true, 480, 400, 24, true},     // 2400 >= 2400
        {true, 480, 401, 24, false},   {true, 1920, 1080, 44, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TwoPagesFit(c.pageMode, c.width, c.height, c.fontSize), c.two)
            << c.width << "x" << c.height;
}

TEST(ViewPageRects, HalvesWithTheMarginsBetween) {
    const KsRect margins{12, 6, 13, 6};
    // One page takes the whole view and ignores the margins.
    const KsPageRects one = ComputePageRects(1000, 700, false, margins);
    EXPECT_EQ(one.first, (KsRect{0, 0, 1000, 700}));
    EXPECT_EQ(one.second, (KsRect{0, 0, 1000, 700}));
    // Two pages split at 500 with six pixels on each side of the split, giving 494 and 506. The
    // outer edges stay at the view's bounds.
    const KsPageRects two = ComputePageRects(1000, 700, true, margins);
    EXPECT_EQ(two.first, (KsRect{0, 0, 494, 700}));
    EXPECT_EQ(two.second, (KsRect{506, 0, 1000, 700}));
}

TEST(ViewPageRects, ViewSides) {
    // Sides are kept within 80..3000, so negative and zero sides become 80.
    const std::pair<int, int> cases[] = {{-5, 80},     {0, 80},      {79, 80},
                                         {80, 80},     {600, 600},   {3000, 3000},
                                         {3001, 3000}, {3200, 3000}, {1 << 30, 3000}};
    for (auto [in, out] : cases)
        EXPECT_EQ(ClampViewSide(in), out) << in;
}

TEST(ViewPageRects, NearestFontSize) {
    // The closest listed size wins: 26 is 2 from 24 and 3 from 29, so it gives 24, while 27 is 3
    // from 24 and 2 from 29, so it gives 29. Sizes outside the list take its nearest end.
    const std::vector<int> sizes{18, 20, 22, 24, 29, 33, 39, 44};
    const std::pair<int, int> cases[] = {{24, 24},  {25, 24}, {26, 24}, {27, 29}, {1, 18},
                                         {100, 44}, {21, 20}, {23, 22}, {31, 29}};
    for (auto [in, out] : cases)
        EXPECT_EQ(NearestFontSize(sizes, in), out) << in;
    // Ties take the earlier entry; an empty list keeps the size.
    EXPECT_EQ(NearestFontSize({20, 30}, 25), 20);
    EXPECT_EQ(NearestFontSize({}, 25), 25);
}

}  // namespace
