// The view lays its book out into pages: the cover record first when the book has a cover, the
// text below it, the page list every page query reads, positions inside paragraphs, and a
// layout into another page list that leaves the view to lay itself out again.
#include <gtest/gtest.h>

#include <string>

#include "engine/dom/ldomDocument.h"
#include "engine/layout/KsPageListCheck.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/view/DocViewCommands.h"
#include "engine/view/KsDocView.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Makes `count` paragraphs numbered from 0, each long enough to fill several lines.
std::string Paragraphs(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "<p>Paragraph " + std::to_string(i) +
                " has words enough to take a few lines of the page it is on.</p>";
    return text;
}

// With `cover` set, a coverpage element is added to title-info. Otherwise the two books are
// identical.
std::string Fb2(bool cover, int paragraphs) {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
               "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info>"
               "<book-title>Pages</book-title>") +
           (cover ? "<coverpage><image l:href=\"#cover.png\"/></coverpage>" : "") +
           "</title-info></description><body><section><title><p>One</p></title>" +
           Paragraphs(paragraphs) + "</section></body></FictionBook>\n";
}

class DocViewRender : public testing::Test {
protected:
    // Fonts first: the view chooses its faces among the registered ones.
    ScopedFontManager fonts_{AllShippedFonts()};
    KsRef<KsDocView> view_ = MakeRef<KsDocView>();

    // Opens the book and sizes the view to 600×800, without laying it out here.
    void open(const std::string& bytes) {
        ASSERT_TRUE(view_->openStream(CreateMemoryStream(
            bytes.data(), static_cast<ks_pos_t>(bytes.size()), MemoryCopy::Copy)));
        view_->Resize(600, 800);
    }
};

TEST_F(DocViewRender, CoverRecordComesFirstAndTheTextStartsBelowIt) {
    open(Fb2(true, 40));
    // checkRender lays the book out. The cover record is first, at index 0 and y 0, with no
    // footnotes, and its height is the page's text height, between 600 and 800.
    view_->checkRender();
    ASSERT_TRUE(view_->isLayoutValid());
    EXPECT_TRUE(view_->getShowCover());
    const KsPageList& pages = view_->getPageList();
    ASSERT_GT(pages.count(), 2);
    EXPECT_EQ(pages[0].type, KsPageType::Cover);
    EXPECT_EQ(pages[0].start, 0);
    EXPECT_EQ(pages[0].index, 0);
    EXPECT_TRUE(pages[0].footnotes.empty());
    const KsRect margins = view_->getPageMargins();
    const int textHeight = pages[0].height;
    EXPECT_GT(textHeight, 600);
    EXPECT_LT(textHeight, 800);
    // The text starts a page height and four bottom margins down.
    EXPECT_GE(pages[1].start, textHeight + 4 * margins.bottom);
    for (int i = 1; i < pages.count(); ++i) {
        EXPECT_EQ(pages[i].type, KsPageType::Text) << i;
        EXPECT_EQ(pages[i].index, i);
        EXPECT_LE(pages[i].height, textHeight) << i;
    }
    EXPECT_EQ(view_->pageTotal(), pages.count());
}

TEST_F(DocViewRender, BookWithoutCoverStartsWithItsText) {
    open(Fb2(false, 40));
    view_->checkRender();
    ASSERT_TRUE(view_->isLayoutValid());
    EXPECT_FALSE(view_->getShowCover());
    const KsPageList& pages = view_->getPageList();
    ASSERT_GT(pages.count(), 1);
    for (const KsPageRecord& page : pages)
        EXPECT_EQ(page.type, KsPageType::Text);
}

TEST_F(DocViewRender, PagesCanBeShownAndPositionsLieInTheText) {
    open(Fb2(false, 40));
    view_->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
    ASSERT_GT(view_->pageTotal(), 2);
    EXPECT_TRUE(view_->showPage(2, Remember::Yes));
    EXPECT_EQ(view_->currentPageIndex(), 2);
    // Showing page 2 sets currentY to that page's start. The top position must then be a text node
    // under a p element.
    EXPECT_EQ(view_->currentY(), view_->getPageList()[2].start);
    // The top of the page is a place in a paragraph's text.
    const ldomPosition top = view_->topPosition();
    ASSERT_FALSE(top.isNull());
    EXPECT_TRUE(top.getNode()->isText());
    EXPECT_NE(U8(top.toString()).find("/p["), std::string::npos) << U8(top.toString());
}

TEST_F(DocViewRender, LargerFontsMakeMorePages) {
    open(Fb2(false, 40));
    const int before = view_->pageTotal();
    const std::vector<int>& sizes = view_->getFontSizes();
    ASSERT_FALSE(sizes.empty());
    // Choosing the largest size marks the layout invalid. pageTotal then lays the book out again,
    // giving more pages and a valid layout.
    view_->chooseFontSize(sizes.back());
    EXPECT_FALSE(view_->isLayoutValid());
    EXPECT_GT(view_->pageTotal(), before);
    EXPECT_TRUE(view_->isLayoutValid());
}

TEST_F(DocViewRender, LayoutIntoAnotherListLeavesTheViewToLayItselfOutAgain) {
    open(Fb2(false, 40));
    view_->checkRender();
    const int viewPages = view_->getPageList().count();
    KsPageList narrow;
    // Laying out into a separate 200×300 list gives more pages and leaves the view's own list
    // count unchanged, but it marks the view's layout invalid. checkRender then restores the same
    // count.
    view_->Render(200, 300, &narrow);
    EXPECT_GT(narrow.count(), viewPages);
    EXPECT_EQ(view_->getPageList().count(), viewPages);
    EXPECT_FALSE(view_->isLayoutValid());
    view_->checkRender();
    EXPECT_TRUE(view_->isLayoutValid());
    EXPECT_EQ(view_->getPageList().count(), viewPages);
}

TEST_F(DocViewRender, EmptyDocumentIsNeverAValidLayout) {
    // A body with no text gives 0 pages, and the layout is never counted as valid.
    open("<html>\n<head><title>Empty</title></head>\n<body>\n</body>\n</html>\n");
    view_->checkRender();
    EXPECT_EQ(view_->pageTotal(), 0);
    EXPECT_FALSE(view_->isLayoutValid());
}

}  // namespace
