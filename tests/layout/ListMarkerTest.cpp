/*
 * Checks the text drawn before list items and the number each item gets. One table maps a list
 * style type and an item number to the expected UTF-8 marker text, and a small document of ordered
 * and unordered lists checks how start and value attributes set numbering. Numbering runs both one
 * item at a time and in order with a shared memo, and both must give the same numbers.
 */
#include <gtest/gtest.h>

#include "engine/layout/ListMarker.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// One row of the marker table: the style type, the item number and the marker text expected for
// them.
struct MarkerCase {
    CssListStyleType type;
    int number;
    const char* expected;  // UTF-8
};

// Roman numerals fall back to decimal for 0 and for 4000, and alphabetic markers fall back to
// decimal for -1. The bullet styles ignore the number, and None and Inherit draw nothing.
TEST(ListMarker, Texts) {
    const MarkerCase cases[] = {
        {CssListStyleType::Disc, 3, "\u2022"},
        {CssListStyleType::Circle, 3, "\u25E6"},
        {CssListStyleType::Square, 3, "\u25AA"},
        {CssListStyleType::Decimal, 12, "12."},
        {CssListStyleType::Decimal, -3, "-3."},
        {CssListStyleType::LowerRoman, 1994, "mcmxciv."},
        {CssListStyleType::UpperRoman, 4, "IV."},
        {CssListStyleType::UpperRoman, 4000, "4000."},  // beyond roman numerals
        {CssListStyleType::LowerRoman, 0, "0."},
        {CssListStyleType::LowerAlpha, 1, "a."},
        {CssListStyleType::LowerAlpha, 26, "z."},
        {CssListStyleType::UpperAlpha, 27, "AA."},
        {CssListStyleType::UpperAlpha, 703, "AAA."},
        {CssListStyleType::LowerAlpha, -1, "-1."},
        {CssListStyleType::None, 5, ""},
        {CssListStyleType::Inherit, 5, ""},
    };
    // The number is streamed after the failure so a failing row can be told apart.
    for (const MarkerCase& c : cases)
        EXPECT_EQ(U8(ListMarkerText(c.type, c.number)), c.expected) << c.number;
}

TEST(ListMarker, ItemNumbers) {
    auto doc = MakeTestDocument();
    AppendMarkup(doc->getRootNode(),
                 "<ol start=\"5\"><li>a</li><li>b</li><p>not an item</p><li value=\"10\">c</li>"
                 "<li>d</li></ol><ul><li>x</li><li value=\"2147483647\">y</li><li>z</li></ul>");
    // The list elements are the first two children of the root, in markup order.
    ldomNode* ol = doc->getRootNode()->childAt(0);
    ldomNode* ul = doc->getRootNode()->childAt(1);
    EXPECT_EQ(ListItemNumber(ol->childAt(0)), 5);
    // start="5" numbers the first item 5 and the next 6.
    EXPECT_EQ(ListItemNumber(ol->childAt(1)), 6);
    // childAt(2) is the paragraph, which is no item; value="10" restarts counting at 10.
    EXPECT_EQ(ListItemNumber(ol->childAt(3)), 10);
    EXPECT_EQ(ListItemNumber(ol->childAt(4)), 11);
    // A list without start begins at 1.
    EXPECT_EQ(ListItemNumber(ul->childAt(0)), 1);
    EXPECT_EQ(ListItemNumber(ul->childAt(2)), 1000000000);  // saturates instead of wrapping
    // Numbering in order with a memo gives the same numbers.
    ListNumberMemo memo;
    // Index 2 is the paragraph, so its entry is never compared; the loop skips it.
    const int expected[] = {5, 6, 6, 10, 11};
    for (int i = 0; i < 5; ++i) {
        if (i == 2) continue;
        // Items must be numbered in document order so that the memo carries each count on to the
        // next item.
        EXPECT_EQ(ListItemNumber(ol->childAt(i), &memo), expected[i]) << i;
    }
}

}  // namespace
