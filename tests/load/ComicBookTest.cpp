// Comic book archives: a ZIP of pictures made here opens as one picture per page in natural
// name order, each scaled to the page with its proportions kept, the first picture as cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/KsDrawBuf.h"
#include "engine/load/ComicArchive.h"
#include "engine/load/DocFormat.h"
#include "engine/load/LoadBook.h"
#include "engine/load/NaturalNameOrder.h"
#include "engine/load/BookCoverImage.h"
#include "engine/view/DocViewCommands.h"
#include "engine/view/KsDocView.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/ZipWriter.h"

namespace {

// Makes a baseline RGB JPEG of one colour at the given size, used as a comic page.
std::string SolidJpeg(int width, int height, uint32_t rgb) {
    TestPixels image;
    image.width = width;
    image.height = height;
    // The count is widened to size_t before multiplying, so large sizes cannot overflow int.
    image.pixels.assign(static_cast<size_t>(width) * height, rgb);
    return WriteJpeg(image, JpegColor::Rgb, JpegScans::Baseline);
}

// Bounding box of matching pixels. The start values make an empty box: right stays -1, so a colour
// that is absent gives a negative right.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// The box of the pixels near `rgb` (JPEG moves colours a little). The colours of the tests lie
// off the blends of the header's navy text with the white page.
Box BoxOfColour(const KsDrawBuf& buffer, uint32_t rgb) {
    // The scan covers every pixel of the buffer and grows the box to enclose each near match.
    Box box;
    // Compares the three low bytes one at a time (shifts 0, 8 and 16). Every byte must be within
    // 40 of the target, to allow for JPEG's small shifts in colour.
    auto near = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift <= 16; shift += 8) {
            const int d = int((a >> shift) & 255) - int((b >> shift) & 255);
            if (d > 40 || d < -40) return false;
        }
        return true;
    };
    for (int y = 0; y < buffer.GetHeight(); ++y)
        for (int x = 0; x < buffer.GetWidth(); ++x)
            if (near(buffer.GetPixel(x, y) & 0xFFFFFF, rgb)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// Runs of digits compare by value, not by character. Case is ignored, a shorter run of equal value
// sorts first, and runs too long for a 64-bit integer still compare by value.
TEST(NaturalNameOrder, CountsDigitRunsByValue) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    const Case cases[] = {
        {"page2.jpg", "page10.jpg", true},
        {"page10.jpg", "page2.jpg", false},
        {"Page2.jpg", "page10.jpg", true},
        {"a/page9.png", "a/page09.png", true},
        {"ch1/p10.jpg", "ch2/p1.jpg", true},
        {"p1.jpg", "p1a.jpg", true},
        {"img.jpg", "img1.jpg", true},
        {"99999999999999999999.jpg", "100000000000000000000.jpg", true},
        {"b.jpg", "A.jpg", false},
        {"x.jpg", "x.jpg", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NaturalNameLess(U16(c.a), U16(c.b)), c.less) << c.a << " < " << c.b;
}

// Each test gets the shipped fonts and a temporary directory that last for that test.
class ComicBook : public testing::Test {
protected:
    ScopedFontManager fonts_{AllShippedFonts()};
    TempDir dir_;
};

// Named so that natural order (p1, p2, p9, p10) differs from plain order (p1, p10, p2, p9).
TEST_F(ComicBook, PagesComeInNaturalOrderScaledWithTheirProportions) {
    struct Picture {
        const char* name;
        int width, height;
        uint32_t rgb;
    };
    // Listed out of order. By natural name order they run p1, p2, p9, p10.
    const Picture pictures[] = {
        {"p10.jpg", 900, 900, 0xFF00FF},
        {"p2.jpg", 1600, 800, 0xFF0000},
        {"p1.jpg", 700, 1000, 0xFFFF00},
        {"p9.jpg", 500, 1000, 0x00C000},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const Picture& p : pictures)
        files.emplace_back(p.name, SolidJpeg(p.width, p.height, p.rgb));
    // ComicInfo.xml supplies the title and the writers, which become doc.authors; the penciller is
    // not part of that value.
    files.emplace_back("ComicInfo.xml",
                       "<?xml version=\"1.0\"?>\n<ComicInfo><Title>Four Colours</Title>"
                       "<Writer>Ann Ink, Bo Pen</Writer><Penciller>Bo Pen</Penciller>"
                       "</ComicInfo>");
    ASSERT_TRUE(WriteFileBytes(dir_.file("colours.cbz"), MakeZip(files)));

    const LoadResult result = LoadBook(U16(dir_.file("colours.cbz").c_str()), LoadOptions());
    ASSERT_TRUE(result.ok()) << result.error.reason;
    EXPECT_EQ(result.format, doc_format_cbz);
    EXPECT_EQ(U8(result.properties->readTextOr("doc.title", string16())), "Four Colours");
    EXPECT_EQ(U8(result.properties->readTextOr("doc.authors", string16())), "Ann Ink, Bo Pen");
    // The cover is the first picture by natural order, p1.jpg, not the first entry stored in the
    // ZIP.
    EXPECT_EQ(U8(result.properties->readTextOr("doc.cover.file", string16())), "p1.jpg");

    KsRef<KsDocView> view = MakeRef<KsDocView>();
    view->Resize(600, 800);
    // Switch to paged mode when the view starts in another mode, since the test moves by page
    // number.
    if (view->getViewMode() != KsViewMode::Pages) view->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
    ASSERT_TRUE(view->LoadDocument(U16(dir_.file("colours.cbz").c_str())));
    KsImageSourceRef cover = BookCoverImage(*view->getDocument());
    ASSERT_TRUE(cover);
    // The cover keeps p1's own size, 700x1000, not a size scaled to the screen.
    EXPECT_EQ(cover->GetWidth(), 700);
    EXPECT_EQ(cover->GetHeight(), 1000);
    // The cover page, then one page per picture.
    ASSERT_EQ(view->pageTotal(), 4);
    // Pictures in page order: p2, p9, p10 for pages 1, 2 and 3.
    const Picture* inOrder[] = {&pictures[1], &pictures[3], &pictures[0]};
    for (int page = 1; page <= 3; ++page) {
        const Picture& p = *inOrder[page - 1];
        view->doCommand(DCMD_TO_PAGE, page);
        KsPageImageRef screen = view->getScreenImage(0);
        ASSERT_TRUE(screen);
        // The box of this picture's colour on the screen shows where and how large it was drawn.
        const Box box = BoxOfColour(screen->buffer(), p.rgb);
        // Wider than 100 pixels proves the picture was found and drawn at a real size.
        ASSERT_GT(box.width(), 100) << p.name;
        // Shrunk to the page, every picture has kept its proportions.
        EXPECT_LE(box.width(), 600) << p.name;
        // For example, p2 is 1600x800 with a ratio of 2.0. Scaled to 600 wide it should show about
        // 600x300, within 0.03 of that ratio.
        EXPECT_NEAR(double(box.width()) / box.height(), double(p.width) / p.height, 0.03)
            << p.name << " drawn " << box.width() << "x" << box.height();
        // The box's middle column must lie within 3 pixels of x = 300, the middle of the 600-pixel
        // page.
        EXPECT_NEAR((box.left + box.right) / 2, 300, 3) << p.name << " is centred";
        for (const Picture& other : pictures) {
            // The page's own colour is skipped, and so is the yellow of p1.
            if (&other == &p || other.rgb == 0xFFFF00) continue;
            // A negative right means no pixel of that other picture's colour is on this page.
            EXPECT_LT(BoxOfColour(screen->buffer(), other.rgb).right, 0)
                << other.name << " on the page of " << p.name;
        }
    }
}

// A .zip counts as a comic only if every entry is a picture. A .cbz counts if it holds at least
// one picture. An archive of only ComicInfo.xml is no comic.
TEST_F(ComicBook, OnlyArchivesOfPicturesOrCbzFilesAreComics) {
    const std::string jpeg = SolidJpeg(40, 60, 0x808080);
    struct Case {
        const char* archive;
        std::vector<std::pair<std::string, std::string>> files;
        bool comic;
        int pictures;
    };
    // In the first case the __MACOSX entry does not stop the archive being a comic, and only 2
    // pictures are counted.
    const Case cases[] = {
        {"pics.zip", {{"b/2.png", jpeg}, {"b/10.JPG", jpeg}, {"__MACOSX/b/._2.png", "x"}}, true, 2},
        {"pics.zip", {{"1.gif", jpeg}, {"notes.doc", "words"}}, false, 0},
        {"pics.cbz", {{"1.jpeg", jpeg}, {"notes.doc", "words"}}, true, 1},
        {"pics.cbz", {{"notes.doc", "words"}}, false, 0},
        {"pics.zip", {{"comicinfo.xml", "<ComicInfo/>"}}, false, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.file(c.archive), MakeZip(c.files)));
        const LoadResult result = LoadBook(U16(dir.file(c.archive).c_str()), LoadOptions());
        EXPECT_EQ(result.ok(), c.comic) << c.archive << " " << c.files.front().first;
        if (!c.comic) {
            // Archives that are not comics must fail for the reason that no book was found, not
            // for another error.
            EXPECT_EQ(result.error.failure, LoadFailure::NoBookInArchive);
            continue;
        }
        EXPECT_EQ(result.format, doc_format_cbz);
        // A comic without ComicInfo.xml is named after its archive.
        EXPECT_EQ(U8(result.properties->readTextOr("doc.title", string16())), "pics");
        // A comic of exactly one picture records no cover file, and one with more pictures names
        // one.
        EXPECT_EQ(result.properties->readTextOr("doc.cover.file", string16()).Empty(),
                  c.pictures == 1);
    }
}

}  // namespace
