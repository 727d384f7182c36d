// The view's screen images: the cache, the page header, two pages side by side, the cover,
// footnotes, highlights and rotation, checked through the pixels of the images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/KsColorDrawBuf.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/view/DocViewCommands.h"
#include "engine/view/KsDocView.h"
#include "engine/view/PageHeaderText.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr uint32_t kBackground = 0xFFFFFF;

// Whether every pixel of the rectangle is the background colour.
bool IsBlank(const KsDrawBuf& buffer, const KsRect& rect) {
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (buffer.GetPixel(x, y) != kBackground) return false;
    return true;
}

bool SamePixels(const KsDrawBuf& a, const KsDrawBuf& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
}

class DocViewDraw : public testing::Test {
protected:
    ScopedFontManager fonts_{AllShippedFonts()};
    KsRef<KsDocView> view_ = MakeRef<KsDocView>();

    void open(const std::string& fixture, int width = 600, int height = 800,
              KsViewMode mode = KsViewMode::Pages) {
        view_->Resize(width, height);
        if (view_->getViewMode() != mode) view_->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
        view_->setFixedClockText(U16("12:34"));
        const std::string bytes = ReadFileBytes(SourceDir() + "/tests/view/data/" + fixture);
        ASSERT_FALSE(bytes.empty()) << fixture;
        ASSERT_TRUE(view_->openStream(CreateMemoryStream(
            bytes.data(), static_cast<ks_pos_t>(bytes.size()), MemoryCopy::Copy)));
        ASSERT_GT(view_->pageTotal(), 1);
    }
};

TEST_F(DocViewDraw, ScreenImageHasTheViewSizeAndIsKept) {
    open("chapters.fb2");
    KsPageImageRef image = view_->getScreenImage(0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->buffer().GetWidth(), 600);
    EXPECT_EQ(image->buffer().GetHeight(), 800);
    EXPECT_EQ(view_->getScreenImage(0), image);
    // The next screen takes the other slot; the current one stays.
    KsPageImageRef next = view_->getScreenImage(1);
    ASSERT_TRUE(next);
    EXPECT_NE(next, image);
    EXPECT_EQ(view_->getScreenImage(0), image);
    // Turning to the next page finds its image drawn already.
    view_->doCommand(DCMD_PAGE_FORWARD, 1);
    EXPECT_EQ(view_->getScreenImage(0), next);
}

// Screens are drawn into the pixels of images the view drops, but never into one the window
// still shows; a page drawn over old pixels is the page drawn afresh.
TEST_F(DocViewDraw, ATurnDrawsOverOnlyImagesNobodyElseHolds) {
    open("chapters.fb2");
    ASSERT_GT(view_->pageTotal(), 4);
    const KsPageImageRef shown = view_->getScreenImage(0);
    ASSERT_TRUE(shown);
    std::vector<uint32_t> before;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 600; ++x)
            before.push_back(shown->buffer().GetPixel(x, y));
    for (int turn = 0; turn < 4; ++turn) {
        view_->doCommand(DCMD_PAGE_FORWARD, 1);
        ASSERT_TRUE(view_->getScreenImage(0));
    }
    size_t i = 0, changed = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 600; ++x)
            changed += shown->buffer().GetPixel(x, y) != before[i++];
    EXPECT_EQ(changed, 0u) << "a held screen was drawn over";
    // Page 0 again, now drawn into a buffer that held another page.
    view_->showPage(0, Remember::No);
    const KsPageImageRef again = view_->getScreenImage(0);
    ASSERT_TRUE(again);
    EXPECT_NE(again, shown);
    EXPECT_TRUE(SamePixels(again->buffer(), shown->buffer()));
}

TEST_F(DocViewDraw, NextScreenDrawnAheadIsTheScreenShownThere) {
    open("chapters.fb2");
    view_->showPage(3, Remember::Yes);
    KsPageImageRef ahead = view_->getScreenImage(1);
    ASSERT_TRUE(ahead);
    // A view that is on page 4 already: the same header (percentage and position bar
    // included), the same text.
    KsRef<KsDocView> there = MakeRef<KsDocView>();
    there->Resize(600, 800);
    there->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
    there->setFixedClockText(U16("12:34"));
    const std::string bytes = ReadFileBytes(SourceDir() + "/tests/view/data/chapters.fb2");
    ASSERT_TRUE(there->openStream(CreateMemoryStream(
        bytes.data(), static_cast<ks_pos_t>(bytes.size()), MemoryCopy::Copy)));
    there->showPage(4, Remember::Yes);
    EXPECT_TRUE(SamePixels(there->getScreenImage(0)->buffer(), ahead->buffer()));
}

TEST_F(DocViewDraw, NoScreenBeforeTheFirstOrAfterTheLastPage) {
    open("chapters.fb2");
    EXPECT_FALSE(view_->getScreenImage(-1));
    view_->doCommand(DCMD_TO_END, 0);
    EXPECT_TRUE(view_->getScreenImage(0));
    EXPECT_FALSE(view_->getScreenImage(1));
}

TEST_F(DocViewDraw, HeaderShowsAboveTheTextAndNotWithFlagsZero) {
    open("chapters.fb2");
    view_->showPage(1, Remember::Yes);
    const KsRect header = view_->pageHeaderRect(1);
    EXPECT_GT(header.bottom, header.top);
    EXPECT_FALSE(IsBlank(view_->getScreenImage(0)->buffer(), header));

    view_->setPageHeaderFlags(0);
    EXPECT_EQ(view_->pageHeaderHeight(), 0);
    view_->showPage(1, Remember::Yes);
    const KsDrawBuf& plain = view_->getScreenImage(0)->buffer();
    // The text starts right below the top margin.
    const int top = view_->getPageMargins().top;
    EXPECT_TRUE(IsBlank(plain, KsRect{0, 0, 600, top}));
    EXPECT_FALSE(IsBlank(plain, KsRect{0, top, 600, top + 40}));
}

TEST_F(DocViewDraw, CoverPageHasNoHeader) {
    open("cover.fb2");
    ASSERT_TRUE(view_->getShowCover());
    EXPECT_EQ(view_->pageHeaderRect(0).bottom, 0);
    const KsDrawBuf& cover = view_->getScreenImage(0)->buffer();
    // The picture, its proportions kept, lies centred inside the page's margins; nothing is
    // drawn above the top margin, where a header would be.
    const KsRect margins = view_->getPageMargins();
    EXPECT_NE(cover.GetPixel(cover.GetWidth() / 2, cover.GetHeight() / 2), kBackground);
    int top = -1;
    for (int y = 0; y < cover.GetHeight() && top < 0; ++y)
        if (cover.GetPixel(cover.GetWidth() / 2, y) != kBackground) top = y;
    EXPECT_GE(top, margins.top);
}

TEST_F(DocViewDraw, SmallCoverRectangleDrawsNothing) {
    open("cover.fb2");
    KsColorDrawBuf buffer(300, 500, 32);
    buffer.Clear(kBackground);
    view_->drawCoverTo(buffer, KsRect{10, 10, 130, 410});
    EXPECT_TRUE(IsBlank(buffer, KsRect{0, 0, 300, 500}));
    view_->drawCoverTo(buffer, KsRect{10, 10, 140, 410});
    EXPECT_FALSE(IsBlank(buffer, KsRect{0, 0, 300, 500}));
}

TEST_F(DocViewDraw, OddPageCountLeavesTheLastRightPageEmpty) {
    open("chapters.fb2", 1000, 700);
    ASSERT_EQ(view_->visiblePages(), 2);
    // One page more or less gives an odd count: try both layouts by font size.
    if (view_->pageTotal() % 2 == 0) view_->doCommand(DCMD_FONT_UP, 0);
    if (view_->pageTotal() % 2 == 0) view_->doCommand(DCMD_FONT_UP, 0);
    ASSERT_EQ(view_->visiblePages(), 2);
    ASSERT_EQ(view_->pageTotal() % 2, 1) << "no layout with an odd page count";
    view_->doCommand(DCMD_TO_END, 0);
    EXPECT_EQ(view_->currentPageIndex(), view_->pageTotal() - 1);
    const KsDrawBuf& image = view_->getScreenImage(0)->buffer();
    EXPECT_FALSE(IsBlank(image, view_->getPageRect(0)));
    EXPECT_TRUE(IsBlank(image, view_->getPageRect(1)));
}

TEST_F(DocViewDraw, TwoPagesShowTheAuthorLeftAndTheNumbersRight) {
    open("chapters.fb2", 1000, 700);
    ASSERT_EQ(view_->visiblePages(), 2);
    view_->showPage(2, Remember::Yes);
    const KsDrawBuf& image = view_->getScreenImage(0)->buffer();
    const KsRect left = view_->pageHeaderRect(2);
    const KsRect right = view_->pageHeaderRect(3);
    EXPECT_LT(left.right, right.left);
    // The left header's text is at its left end only; the right one has numbers at its end.
    const int textBottom = left.bottom - 7;
    EXPECT_FALSE(IsBlank(image, KsRect{left.left, left.top, left.left + 60, textBottom}));
    EXPECT_TRUE(IsBlank(image, KsRect{left.right - 60, left.top, left.right, textBottom}));
    EXPECT_FALSE(IsBlank(image, KsRect{right.right - 30, right.top, right.right, textBottom}));
}

TEST_F(DocViewDraw, FootnotesAreDrawnBelowTheTextWithARule) {
    open("notes.fb2");
    const KsPageList& pages = view_->getPageList();
    int noted = -1;
    for (int i = 0; i < pages.count() && noted < 0; ++i)
        if (!pages[i].footnotes.empty()) noted = i;
    ASSERT_GE(noted, 0);
    view_->showPage(noted, Remember::Yes);
    const KsDrawBuf& image = view_->getScreenImage(0)->buffer();
    const KsRect margins = view_->getPageMargins();
    const int contentBottom = margins.top + view_->pageHeaderHeight() + pages[noted].height;
    EXPECT_NE(image.GetPixel(300, contentBottom + 4), kBackground);
    EXPECT_TRUE(IsBlank(image, KsRect{0, contentBottom + 5, 600, contentBottom + 8}));
    const int notesHeight = pages[noted].footnoteHeight();
    EXPECT_FALSE(
        IsBlank(image, KsRect{0, contentBottom + 8, 600, contentBottom + 8 + notesHeight}));
}

TEST_F(DocViewDraw, SelectionAndClockDrawNewImages) {
    open("chapters.fb2");
    KsPageImageRef before = view_->getScreenImage(0);
    ASSERT_TRUE(view_->selectTextOnScreen(U16("Chapter One"), SearchCase::Sensitive));
    ASSERT_EQ(view_->getSelectionMarks().size(), 1u);
    const ldomMarkedRange mark = view_->getSelectionMarks()[0];
    EXPECT_LT(mark.start.x, mark.end.x) << mark.start.y << " " << mark.end.y;
    KsPageImageRef selected = view_->getScreenImage(0);
    EXPECT_NE(selected, before);
    EXPECT_FALSE(SamePixels(selected->buffer(), before->buffer()));
    view_->setFixedClockText(U16("12:35"));
    KsPageImageRef later = view_->getScreenImage(0);
    EXPECT_FALSE(SamePixels(later->buffer(), selected->buffer()));
    view_->unmarkAll();
    view_->setFixedClockText(U16("12:34"));
    EXPECT_TRUE(SamePixels(view_->getScreenImage(0)->buffer(), before->buffer()));
}

TEST_F(DocViewDraw, RotatedViewGivesATurnedImage) {
    open("chapters.fb2");
    KsPageImageRef upright = view_->getScreenImage(0);
    view_->rotateTo(1);
    KsPageImageRef turned = view_->getScreenImage(0);
    ASSERT_TRUE(turned);
    // The window keeps its size; the page inside it is laid out turned.
    EXPECT_EQ(turned->buffer().GetWidth(), 600);
    EXPECT_EQ(turned->buffer().GetHeight(), 800);
    EXPECT_EQ(view_->getWidth(), 800);
}

TEST_F(DocViewDraw, ScrollModeDrawsTheStripFromThePosition) {
    open("chapters.fb2", 600, 800, KsViewMode::Scroll);
    KsPageImageRef top = view_->getScreenImage(0);
    ASSERT_TRUE(top);
    view_->doCommand(DCMD_SCROLL_BY, 100);
    ASSERT_EQ(view_->currentY(), 100);
    const KsDrawBuf& moved = view_->getScreenImage(0)->buffer();
    // The strip moved up by 100 pixels: no header, the same rows further up.
    for (int y = 0; y < 700; y += 7)
        for (int x = 0; x < 600; x += 5)
            ASSERT_EQ(moved.GetPixel(x, y), top->buffer().GetPixel(x, y + 100)) << x << "," << y;
}

}  // namespace
