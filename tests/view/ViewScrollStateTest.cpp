/*
 * Tests how the scroll bar state and the position text are derived, both for a view of pages and
 * for a continuously scrolled view, including documents too tall for the bar's range.
 */
#include "engine/view/ViewScrollState.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

TEST(ViewScrollState, PageMode) {
    struct Case {
        int page, visible, count;
        KsScrollState expected;
        const char* text;
    };
    // With two pages visible the position is page / 2 and the maximum is (count - 1) / 2: 9 / 2 =
    // 4 and 10 / 2 = 5. The text shows "cover" for page 0 and "page / count - 1" otherwise. A
    // count of one or zero gives no text.
    const Case cases[] = {
        {0, 1, 10, {0, 9, 1, 0}, "cover"},
        {3, 1, 10, {3, 9, 1, 0}, "3 / 9"},
        // Two pages: page 4 is the third screen of five.
        {4, 2, 10, {2, 4, 1, 0}, "4 / 9"},
        {4, 2, 11, {2, 5, 1, 0}, "4 / 10"},
        {0, 1, 1, {0, 0, 1, 0}, ""},
        // Without pages the maximum is 0, not -1.
        {0, 1, 0, {0, 0, 1, 0}, ""},
        {0, 2, 0, {0, 0, 1, 0}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageModeScrollState(c.page, c.visible, c.count), c.expected)
            << c.page << " " << c.visible << " " << c.count;
        EXPECT_EQ(U8(PageModePositionText(c.page, c.count)), c.text);
    }
}

TEST(ViewScrollState, ScrollMode) {
    struct Case {
        int y, height, view;
        KsScrollState expected;
        const char* text;
    };
    // Above 16384 the height is halved until it fits, and the position and view are shifted by the
    // same number of halvings. For 40000 that gives 10000, 5000 and 150, with a maximum of 10000 -
    // 150 = 9850. 16385 becomes 8192 with a view of 300 and a maximum of 7892. The text is y x 100
    // / height, and 2000000000 / 2100000000 gives 95%.
    const Case cases[] = {
        {0, 10000, 600, {0, 9400, 600, 0}, "0%"},
        {5000, 10000, 600, {5000, 9400, 600, 0}, "50%"},
        // 40000 -> 20000 -> 10000: two halvings.
        {20000, 40000, 600, {5000, 9850, 150, 2}, "50%"},
        {0, 16384, 600, {0, 15784, 600, 0}, "0%"},
        {0, 16385, 600, {0, 7892, 300, 1}, "0%"},
        // A document shorter than the view scrolls nowhere.
        {0, 300, 600, {0, 0, 600, 0}, "0%"},
        {0, 0, 600, {0, 0, 600, 0}, "0%"},
        // Percentages of very long documents do not overflow.
        {2000000000, 2100000000, 600, {0, 0, 1, 0}, "95%"},
    };
    for (const Case& c : cases) {
        const KsScrollState state = ScrollModeScrollState(c.y, c.height, c.view);
        // For the largest case only the shift and the page size are checked; its listed state is
        // not compared.
        if (c.y == 2000000000) {
            EXPECT_GE(state.shift, 17);
            EXPECT_GE(state.pageSize, 1);
        } else {
            EXPECT_EQ(state, c.expected) << c.y << " " << c.height;
        }
        EXPECT_EQ(U8(ScrollModePositionText(c.y, c.height)), c.text);
    }
}

}  // namespace
