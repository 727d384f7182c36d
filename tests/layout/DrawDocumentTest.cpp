// DrawDocument: pages of small books drawn with the shipped fonts, compared with pixel goldens
// in tests/layout/data/pixels (QUILLET_REBASELINE=1 rewrites them; a mismatch writes
// NAME-actual.png beside the golden).
#include "engine/layout/DrawDocument.h"

#include <gtest/gtest.h>

#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsColorDrawBuf.h"
#include "engine/layout/KsPageListCheck.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/LayoutTestSupport.h"
#include "tests/support/PixelGolden.h"
#include "tests/support/TestSupport.h"

namespace {

// One page to draw: the fixture is laid out at width by height, and page `page` of the result is
// compared with `golden`.
struct DrawCase {
    const char* what;
    const char* fixture;  // in tests/layout/data
    int width, height;
    int page;
    const char* golden;  // in tests/layout/data/pixels
};

// Each case gets its own ScopedFontManager with every shipped font, so the layout and the glyphs
// depend only on the fonts in the source tree.
class DrawPages : public testing::TestWithParam<DrawCase> {
protected:
    ScopedFontManager fonts_{AllShippedFonts()};
};

TEST_P(DrawPages, MatchTheGolden) {
    const DrawCase& c = GetParam();
    const std::string data = SourceDir() + "/tests/layout/data/";
    auto book = LayOutBook(ReadFileBytes(data + c.fixture), c.width, c.height);
    ASSERT_TRUE(book);
    // The layout decides the page count, so a case whose index is past the end fails here instead
    // of reading a page that does not exist.
    ASSERT_LT(c.page, book->pages.count());
    const KsPageRecord& page = book->pages[c.page];
    KsColorDrawBuf buffer(c.width, c.height, 32);
    buffer.Clear(0xFFFFFF);
    buffer.SetBackgroundColor(0xFFFFFF);
    buffer.SetTextColor(0x000000);
    // The page's band, then its footnotes below a 12-pixel gap with a rule, as the view draws a
    // page.
    KsRect band{0, 0, c.width, page.height};
    buffer.SetClipRect(&band);
    // The offset -page.start scrolls the document up, so the page's first line lands at y 0, and
    // the clip keeps the next page's text out of the band.
    DrawDocument(buffer, book->document().getRootNode(), 0, 0, c.width, page.height, 0, -page.start,
                 nullptr, nullptr);
    // A grey rule one pixel tall, a third of the width, 5 pixels under the band; a page without
    // footnotes has no rule.
    if (!page.footnotes.empty())
        buffer.FillRect(0, page.height + 5, c.width / 3, page.height + 6, 0x808080);
    int y = page.height + 12;
    // Footnote fragments are stacked in order, each clipped to its own height and scrolled by
    // -note.start, so only that fragment's part of the document shows.
    for (const KsFootnoteFragment& note : page.footnotes) {
        KsRect noteBand{0, y, c.width, y + note.height};
        buffer.SetClipRect(&noteBand);
        DrawDocument(buffer, book->document().getRootNode(), 0, y, c.width, note.height, 0,
                     -note.start, nullptr, nullptr);
        y += note.height;
    }
    // The clip is dropped before the buffer is compared.
    buffer.SetClipRect(nullptr);
    EXPECT_TRUE(MatchesPixelGolden(buffer, data + "pixels/" + c.golden));
}

const DrawCase kDrawCases[] = {
    {"blocks with backgrounds and paddings", "nested-blocks.html", 400, 300, 0, "page-blocks.png"},
    {"table frames, caption and spanning cells", "table.html", 400, 300, 0, "page-table.png"},
    {"lists with their markers", "lists.html", 400, 320, 0, "page-lists.png"},
    {"a wide image scaled to the page", "image-wide.fb2", 400, 140, 0, "page-image.png"},
    {"a page with its footnote at the bottom", "notes.fb2", 400, 150, 0, "page-notes-1.png"},
    {"the second page starts with its own first line", "notes.fb2", 400, 150, 1,
     "page-notes-2.png"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DrawPages, testing::ValuesIn(kDrawCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

TEST(DrawDocument, SelectionMarksAreInDocumentCoordinates) {
    ScopedFontManager fonts(AllShippedFonts());
    auto book = LayOutBook("<html><body><p>First line of text</p><p>Second one</p></body></html>",
                           300, 200);
    ASSERT_TRUE(book);
    // The mark is given in document coordinates at y 28, which is where the second paragraph
    // starts in this layout; the view offset is 0, so it is also y 28 in the buffer.
    ldomMarkedRangeList marks{{{0, 28}, {80, 28}, 1}};  // the start of the second paragraph
    KsColorDrawBuf plain(300, 100, 32), marked(300, 100, 32);
    for (KsColorDrawBuf* b : {&plain, &marked}) {
        b->Clear(0xFFFFFF);
        b->SetTextColor(0);
    }
    DrawDocument(plain, book->document().getRootNode(), 0, 0, 300, 100, 0, 0, nullptr, nullptr);
    DrawDocument(marked, book->document().getRootNode(), 0, 0, 300, 100, 0, 0, &marks, nullptr);
    // The first line is the same; the marked part of the second line is filled.
    EXPECT_EQ(plain.GetPixel(2, 2), marked.GetPixel(2, 2));
    // The changed pixels are counted in the marked part of the second line; requiring more than
    // 100 means a filled area, not a few pixels of antialiasing.
    int changed = 0;
    for (int y = 28; y < 56; ++y)
        for (int x = 50; x < 80; ++x)
            changed += plain.GetPixel(x, y) != marked.GetPixel(x, y);
    EXPECT_GT(changed, 100);
}

}  // namespace
