// Where a first opening of a book starts and what its cover page shows: a MOBI guide's "text"
// reference opens the book at the page holding it instead of at the cover; a cover picture named
// by "doc.cover.file" (MOBI EXTH 201) gives the book its cover page; a book without one, or whose
// cover is no picture, starts with its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/dom/ldomDocument.h"
#include "engine/load/BookCoverImage.h"
#include "engine/view/KsDocView.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/MobiNavigationSample.h"

namespace {

// EXTH 201: the cover's image record, counted from the first image record.
constexpr uint32_t kExthCoverOffset = 201;

std::string BigEndian32(uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// A 40 x 60 picture, red above and blue below.
std::string CoverPng() {
    PngFixture png;
    png.width = 40;
    png.height = 60;
    png.colorType = 2;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            const bool top = y < png.height / 2;
            png.samples.insert(png.samples.end(),
                               {uint16_t(top ? 200 : 0), 0, uint16_t(top ? 0 : 200)});
        }
    return WritePng(png);
}

// The navigation sample, with `cover` as its only image and EXTH 201 naming it.
PdbBookRecipe SampleWithCover(const MarkedText& marked, const std::string& cover) {
    PdbBookRecipe recipe = MobiNavigationSampleRecipe(marked);
    recipe.images = {cover};
    recipe.exth.push_back({kExthCoverOffset, BigEndian32(0)});
    return recipe;
}

class BookStartAndCover : public testing::Test {
protected:
    ScopedFontManager fonts_{AllShippedFonts()};
    TempDir dir_;
    KsRef<KsDocView> view_ = MakeRef<KsDocView>();

    // Loads the book as the reader does: sized and in page mode first.
    void open(const std::string& bytes) {
        const std::string path = dir_.file("book.mobi");
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        view_->Resize(600, 800);
        view_->toggleViewMode();
        ASSERT_EQ(view_->getViewMode(), KsViewMode::Pages);
        ASSERT_TRUE(view_->LoadDocument(U16(path.c_str())));
    }

    // The page holding the element a "#id" link leads to.
    int pageOfLink(const std::string& link) {
        const ldomPosition target =
            ldomPosition::fromString(view_->getDocument(), U16(link.c_str()));
        EXPECT_FALSE(target.isNull()) << link;
        view_->checkRender();
        int y = 0;
        EXPECT_TRUE(view_->positionToY(target, y)) << link;
        return view_->getPageList().PageIndexForY(y, 0);
    }
};

TEST_F(BookStartAndCover, MobiCoverPictureMakesTheCoverPage) {
    const MarkedText marked = MobiNavigationSampleText();
    open(WritePdbBook(SampleWithCover(marked, CoverPng())));
    EXPECT_EQ(U8(view_->getDocProps()->readTextOr("doc.cover.file", string16())), "mobi_image_0");
    ASSERT_GT(view_->pageTotal(), 1);
    EXPECT_TRUE(view_->getShowCover());
    EXPECT_EQ(view_->getPageList()[0].type, KsPageType::Cover);
    KsImageSourceRef cover = BookCoverImage(*view_->getDocument());
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->GetWidth(), 40);
    EXPECT_EQ(cover->GetHeight(), 60);
}

TEST_F(BookStartAndCover, TheCoverPageShowsThePictureScaledAndCentred) {
    PdbBookRecipe recipe;
    recipe.text = "<html><body><h1>Title</h1><p>Text.</p></body></html>";
    recipe.images = {CoverPng()};
    recipe.exth.push_back({kExthCoverOffset, BigEndian32(0)});
    open(WritePdbBook(recipe));
    ASSERT_EQ(view_->currentPageIndex(), 0);
    KsPageImageRef image = view_->getScreenImage(0);
    ASSERT_TRUE(image);
    const KsDrawBuf& page = image->buffer();
    // The 40 x 60 picture grows to the page's height in the middle of the page: red above, blue
    // below. It keeps its proportions: as wide as 40/60 of its drawn height, centred, with the
    // page colour beside it.
    const uint32_t background = page.GetPixel(5, 400);
    EXPECT_EQ(background, 0xFFFFFFu);
    EXPECT_EQ(page.GetPixel(300, 200) & 0xFFFFFF, 0xC80000u);
    EXPECT_EQ(page.GetPixel(300, 600) & 0xFFFFFF, 0x0000C8u);
    int left = -1;
    int right = -1;
    for (int x = 0; x < page.GetWidth(); ++x)
        if (page.GetPixel(x, 200) != background) {
            if (left < 0) left = x;
            right = x;
        }
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < page.GetHeight(); ++y)
        if (page.GetPixel(300, y) != background) {
            if (top < 0) top = y;
            bottom = y;
        }
    ASSERT_GE(left, 0);
    ASSERT_GE(top, 0);
    const int drawnWidth = right - left + 1;
    const int drawnHeight = bottom - top + 1;
    EXPECT_NEAR(drawnWidth * 60, drawnHeight * 40, 60);
    const KsRect margins = view_->getPageMargins();
    EXPECT_LT(drawnWidth, 600 - margins.left - margins.right);
    EXPECT_LE(std::abs(left - (page.GetWidth() - 1 - right)), 1);
}

TEST_F(BookStartAndCover, FirstOpeningShowsThePageOfTheGuideStart) {
    const MarkedText marked = MobiNavigationSampleText();
    open(WritePdbBook(SampleWithCover(marked, CoverPng())));
    const std::string start = "#filepos" + std::to_string(marked.marks.at("START"));
    EXPECT_EQ(U8(view_->getDocProps()->readTextOr("doc.start.link", string16())), start);
    const int startPage = pageOfLink(start);
    EXPECT_GT(startPage, 0);
    EXPECT_EQ(view_->currentPageIndex(), startPage);
    EXPECT_NE(U8(view_->getPositionText()), "cover");
    // The start is where the reader is, not a move: going back to the cover is one command.
    EXPECT_TRUE(view_->showPage(0, Remember::Yes));
    EXPECT_EQ(view_->currentPageIndex(), 0);
}

TEST_F(BookStartAndCover, ABookWithoutStartOpensAtItsFirstPage) {
    PdbBookRecipe recipe;
    recipe.text = "<html><body><h1>Title</h1><p>Text.</p></body></html>";
    recipe.images = {CoverPng()};
    recipe.exth.push_back({kExthCoverOffset, BigEndian32(0)});
    open(WritePdbBook(recipe));
    EXPECT_TRUE(view_->getShowCover());
    EXPECT_EQ(view_->currentPageIndex(), 0);
    EXPECT_EQ(U8(view_->getPositionText()), "cover");
}

TEST_F(BookStartAndCover, ABookWithoutCoverPictureHasNoCoverPage) {
    struct Case {
        const char* what;
        bool withImage;
        std::string image;
    };
    const Case cases[] = {
        {"no image and no EXTH 201", false, ""},
        // The signature makes it an image record, but it does not decode.
        {"a cover that does not decode", true, FakePng(64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PdbBookRecipe recipe;
        recipe.text = "<html><body><h1>Title</h1><p>Text.</p></body></html>";
        if (c.withImage) {
            recipe.images = {c.image};
            recipe.exth.push_back({kExthCoverOffset, BigEndian32(0)});
        }
        view_ = MakeRef<KsDocView>();
        open(WritePdbBook(recipe));
        EXPECT_FALSE(view_->getShowCover());
        ASSERT_GT(view_->pageTotal(), 0);
        EXPECT_EQ(view_->getPageList()[0].type, KsPageType::Text);
        EXPECT_FALSE(BookCoverImage(*view_->getDocument()));
    }
}

TEST_F(BookStartAndCover, ScrollModeOpensAtTheStart) {
    const MarkedText marked = MobiNavigationSampleText();
    const std::string path = dir_.file("book.mobi");
    ASSERT_TRUE(WriteFileBytes(path, WritePdbBook(SampleWithCover(marked, CoverPng()))));
    view_->Resize(600, 800);
    ASSERT_TRUE(view_->LoadDocument(U16(path.c_str())));
    ASSERT_EQ(view_->getViewMode(), KsViewMode::Scroll);
    const ldomPosition start = ldomPosition::fromString(
        view_->getDocument(), U16(("#filepos" + std::to_string(marked.marks.at("START"))).c_str()));
    view_->checkRender();
    int y = 0;
    ASSERT_TRUE(view_->positionToY(start, y));
    // Below the cover; the view cannot scroll past the end of the document.
    EXPECT_GT(y, 0);
    EXPECT_EQ(view_->currentY(), std::min(y, view_->documentHeight() - view_->getHeight()));
    EXPECT_GT(view_->currentY(), 0);
}

}  // namespace
