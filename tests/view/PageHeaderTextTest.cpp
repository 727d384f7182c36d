// The texts of the page header: page numbers, percentage and battery at the right, the title
// and author cut to the room at the left.
#include "engine/view/PageHeaderText.h"

#include <gtest/gtest.h>

#include "engine/graphics/KsFontManager.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// From the cases below, flag 1 shows the page number, 2 the page count, 32 the battery and 128 the
// percentage. The percentage is given in hundredths, and a battery of -2 shows nothing.
struct InfoCase {
    const char* what;
    int flags, pageIndex, pageCount, percent, battery;
    const char* expected;
};

class HeaderPageInfoCases : public testing::TestWithParam<InfoCase> {};

TEST_P(HeaderPageInfoCases, Text) {
    const InfoCase& c = GetParam();
    EXPECT_EQ(U8(HeaderPageInfo(c.flags, c.pageIndex, c.pageCount, c.percent, c.battery)),
              c.expected);
}

// Parts are joined by two spaces. The percentage keeps two decimals after a comma, so 352 gives
// "3,52%" and 1205 gives "12,05%". The battery shows in brackets. A page count of zero gives no
// text even with flags set.
const InfoCase kInfoCases[] = {
    {"number and count show the index plus one", 3, 4, 10, 0, -2, "5 / 10"},
    {"the number alone", 1, 4, 10, 0, -2, "5"},
    {"the count alone has no separator", 2, 4, 10, 0, -2, "10"},
    {"percent with two decimals", 3 | 128, 4, 10, 352, -2, "5 / 10  3,52%"},
    {"decimals below ten keep their zero", 128, 0, 10, 1205, -2, "12,05%"},
    {"the whole book", 128, 9, 10, 10000, -2, "100,00%"},
    {"no battery state shows nothing", 3 | 32, 0, 4, 0, -2, "1 / 4"},
    {"a known battery state", 3 | 32, 0, 4, 0, 80, "1 / 4  [80%]"},
    {"no pages, no text", 3 | 128, 0, 0, 0, 50, ""},
};

// Names each instance from its description through TestCaseName.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderPageInfoCases, testing::ValuesIn(kInfoCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

// Holds the shipped fonts for the life of each test, with a 22-pixel sans-serif font at weight
// 400.
class HeaderTitle : public testing::Test {
protected:
    ScopedFontManager fonts_{AllShippedFonts()};
    KsRef<KsFont> font_ =
        GetFontManager()->GetFont(22, 400, false, KS_FONT_FAMILY_SANS_SERIF, "DejaVu Sans");
};

TEST_F(HeaderTitle, TextThatFitsStaysWhole) {
    ASSERT_TRUE(font_);
    EXPECT_EQ(U8(FitHeaderText(*font_, U16("Alice"), 500)), "Alice");
}

// The width is half that of the whole text, so cutting is needed. Left(cut.Length() - 3 + 1) takes
// the kept prefix plus one more character, so a cut of 10 characters, 7 of them text, is checked
// against 8 characters plus "...", which must overflow.
TEST_F(HeaderTitle, LongTextEndsInDotsAndFits) {
    const string16 text = U16("Alice's Adventures in Wonderland");
    const int width = HeaderTextWidth(*font_, text) / 2;
    const string16 cut = FitHeaderText(*font_, text, width);
    ASSERT_TRUE(U8(cut).ends_with("...")) << U8(cut);
    EXPECT_LE(HeaderTextWidth(*font_, cut), width);
    // The longest prefix that fits: one more character would not.
    const string16 longer = text.Left(cut.Length() - 3 + 1) + U16("...");
    EXPECT_GT(HeaderTextWidth(*font_, longer), width);
}

// A negative, zero or too small width gives the empty text rather than the dots alone.
TEST_F(HeaderTitle, NothingFitsGivesNoText) {
    for (int width : {-20, 0, 5, 20})
        EXPECT_EQ(U8(FitHeaderText(*font_, U16("Alice's Adventures"), width)), "") << width;
}

// When both fit, the author comes first, joined to the title by ".  ".
TEST_F(HeaderTitle, AuthorAndTitleWhenBothFit) {
    EXPECT_EQ(U8(HeaderTitleText(*font_, U16("Lewis Carroll"), U16("Alice"), 3, 1000)),
              "Lewis Carroll.  Alice");
}

// The width fits the author alone with 20 pixels to spare. Then page index 2 shows the author and
// index 3 shows the title.
TEST_F(HeaderTitle, NarrowHeaderShowsAuthorOnEvenPagesAndTitleOnOdd) {
    const string16 author = U16("Lewis Carroll");
    const string16 title = U16("Alice");
    const int width = HeaderTextWidth(*font_, author) + 20;
    EXPECT_EQ(U8(HeaderTitleText(*font_, author, title, 2, width)), "Lewis Carroll");
    EXPECT_EQ(U8(HeaderTitleText(*font_, author, title, 3, width)), "Alice");
}

// With no author the title shows even on an even page.
TEST_F(HeaderTitle, OnlyTheTitleWhenThereIsNoAuthor) {
    EXPECT_EQ(U8(HeaderTitleText(*font_, string16(), U16("Alice"), 2, 40 * 22)), "Alice");
}

}  // namespace
