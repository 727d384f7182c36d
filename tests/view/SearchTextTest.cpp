// What the reader's search finds in a book: words split over elements or by soft hyphens, case
// folded in every script, hits kept inside their paragraph, and the text of each hit.
#include "engine/view/SearchText.h"

#include <gtest/gtest.h>

#include "engine/dom/ldomDocument.h"
#include "engine/layout/FormattedText.h"
#include "engine/view/KsDocView.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The book's first paragraph holds a word split by an italic element, one split by a soft hyphen
// and one in capitals. The second holds UTF-8 words for case folding, and the third and fourth
// test paragraph bounds and runs of spaces. The last is hidden by display:none.
class SearchTextTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string html =
            "<html><head><title>T</title></head><body>"
            "<p>The <i>Al</i>ice and Al\xC2\xADice, ALICE.</p>"
            "<p>\xD0\x9E\xD0\xBD\xD0\xB5\xD0\xB3\xD0\xB8\xD0\xBD and \xD0\xBE\xD0\xBD\xD0\xB5\xD0"
            "\xB3\xD0\xB8\xD0\xBD; \xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91 \xCF\x83\xCE\xBF\xCF"
            "\x86\xCE\xB9\xCE\xB1; \xC3\x89t\xC3\xA9 \xC3\xA9t\xC3\xA9</p>"
            "<p>end of one</p><p>block two   spaced\n out</p>"
            "<p style=\"display:none\">Alice hidden</p>"
            "</body></html>";
        ASSERT_TRUE(WriteFileBytes(dir_.file("book.html"), html));
        // The view is sized, loaded and rendered in SetUp, so every test searches a rendered
        // document.
        view_->Resize(600, 800);
        ASSERT_TRUE(view_->LoadDocument(U16(dir_.file("book.html").c_str())));
        view_->Render();
    }
    int Count(const char* text, SearchCase searchCase = SearchCase::Insensitive) {
        return static_cast<int>(view_->searchAll(U16(text), searchCase).hits.size());
    }
    std::string HitText(const char* text, int index) {
        (void)view_->searchAll(U16(text), SearchCase::Insensitive);
        if (!view_->goToSearchHit(index, Remember::No)) return "<none>";
        // The current hit among the highlighted ones.
        for (const ldomXRange& range : view_->getDocument()->getSelections())
            if (range.getFlags() & MARK_CURRENT_HIT) return U8(range.getRangeText(' '));
        return "<none>";
    }

    ScopedFontManager fonts_{AllShippedFonts()};
    TempDir dir_;
    KsRef<KsDocView> view_ = MakeRef<KsDocView>();
};

TEST_F(SearchTextTest, FindsWordsAcrossElementsAndSoftHyphensButNotHiddenText) {
    // The three insensitive hits are the split word, the soft-hyphenated one and the capitals; the
    // hidden paragraph adds none. Matching case leaves only the first two.
    EXPECT_EQ(Count("alice"), 3);
    EXPECT_EQ(Count("Alice", SearchCase::Sensitive), 2);
    // The hit covers both text nodes of "<i>Al</i>ice", and the soft hyphen inside the second.
    EXPECT_EQ(HitText("alice", 0), "Alice");
    // The hit's text keeps the soft hyphen's bytes.
    EXPECT_EQ(HitText("alice", 1), "Al\xC2\xADice");
}

TEST_F(SearchTextTest, FoldsCaseInEveryScript) {
    // Each insensitive search expects two hits, one for each spelling in the second paragraph. The
    // case-sensitive search in a different case finds none.
    EXPECT_EQ(Count("\xD0\xBE\xD0\xBD\xD0\xB5\xD0\xB3\xD0\xB8\xD0\xBD"), 2);  // онегин
    EXPECT_EQ(Count("\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1"), 2);          // σοφια
    EXPECT_EQ(Count("\xC3\xA9t\xC3\xA9"), 2);                                 // été
    EXPECT_EQ(Count("\xC3\x89T\xC3\x89", SearchCase::Sensitive), 0);
}

TEST_F(SearchTextTest, HitsStayInsideTheirParagraphAndSpacesAreOne) {
    // "one block" would span the end of one paragraph and the start of the next, so it finds
    // nothing. Runs of spaces, a tab and the newline all match one space, and the snippet shows
    // them as one.
    EXPECT_EQ(Count("one block"), 0);
    EXPECT_EQ(Count("two spaced out"), 1);
    EXPECT_EQ(Count("two \t  spaced"), 1);
    EXPECT_EQ(view_->searchHitSnippet(0), U16("block two spaced out"));
}

TEST_F(SearchTextTest, RefusesTextsWithNothingToFindOrTooLong) {
    // An empty text is refused, and so is one holding only spaces, a control character and a soft
    // hyphen. So are 1001 characters, while a single letter is accepted.
    EXPECT_TRUE(view_->searchAll(U16(""), SearchCase::Insensitive).refused);
    EXPECT_TRUE(view_->searchAll(U16(" \x01\xC2\xAD "), SearchCase::Insensitive).refused);
    EXPECT_TRUE(view_->searchAll(U16(std::string(1001, 'e').c_str()), SearchCase::Insensitive)
                    .refused);
    EXPECT_FALSE(view_->searchAll(U16("e"), SearchCase::Insensitive).refused);
}

}  // namespace
