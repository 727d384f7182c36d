// The cover page of a corpus MOBI book as quillet-cli render draws it (the view's own screen
// image): page 0 of calibre-alice-old.mobi shows the picture its EXTH 201 names, scaled to the
// page and centred, and not the cover text a book without a picture gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/support/ImageFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 800;
constexpr uint32_t kBackground = 0xFFFFFF;
// Cells per side of the grid whose mean colours are compared.
constexpr int kGrid = 8;
// Per channel, out of 255: scaling and JPEG rounding stay far below it.
constexpr int kTolerance = 20;

struct Box {
    int left = kWidth, top = kHeight, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

Box Inked(const TestPixels& image) {
    Box box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if ((image.At(x, y) & 0xFFFFFF) != kBackground) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// The mean of one channel (shift 16, 8 or 0) over a rectangle of the image.
int Mean(const TestPixels& image, int left, int top, int right, int bottom, int shift) {
    int64_t sum = 0;
    int64_t count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x, ++count)
            sum += (image.At(x, y) >> shift) & 0xFF;
    return count ? int(sum / count) : 0;
}

TEST(CoverPictureCorpus, PageZeroOfAliceShowsItsCoverPicture) {
    QUILLET_REQUIRE_CORPUS();
    const std::string book = CorpusDir() + "/mobi/calibre-alice-old.mobi";
    TempDir dir;
    // The cover record, as the book's image list names it.
    std::string listing;
    ASSERT_EQ(RunCommand(ShellQuote(CliPath()) + " images " + ShellQuote(book) + " --extract " +
                             ShellQuote(dir.path()),
                         &listing),
              0);
    ASSERT_NE(listing.find("mobi_image_2\t36192\tjpeg\tcover"), std::string::npos) << listing;
    CollectingCallback picture;
    ASSERT_TRUE(DecodeImageBytes(ReadFileBytes(dir.file("mobi_image_2.jpg")), picture));
    ASSERT_EQ(picture.image.width, 300);
    ASSERT_EQ(picture.image.height, 413);

    const std::string out = dir.file("cover.png");
    ASSERT_EQ(RunCommand(ShellQuote(CliPath()) + " render " + ShellQuote(book) +
                         " --page 0 --size " + std::to_string(kWidth) + "x" +
                         std::to_string(kHeight) + " --mode pages -o " + ShellQuote(out)),
              0);
    CollectingCallback screen;
    ASSERT_TRUE(DecodeImageBytes(ReadFileBytes(out), screen));
    ASSERT_EQ(screen.image.width, kWidth);
    ASSERT_EQ(screen.image.height, kHeight);

    // The picture fills most of the page (the blank cover would be a few lines of text), centred
    // across it.
    const Box box = Inked(screen.image);
    ASSERT_GT(box.width(), kWidth * 3 / 4);
    ASSERT_GT(box.height(), kHeight * 3 / 4);
    EXPECT_LE(std::abs(box.left - (kWidth - 1 - box.right)), 1);
    // Cell by cell the page shows the picture's colours.
    int differing = 0;
    std::string report;
    for (int row = 0; row < kGrid; ++row)
        for (int column = 0; column < kGrid; ++column) {
            const TestPixels& p = picture.image;
            for (int shift : {16, 8, 0}) {
                const int drawn = Mean(screen.image, box.left + box.width() * column / kGrid,
                                       box.top + box.height() * row / kGrid,
                                       box.left + box.width() * (column + 1) / kGrid,
                                       box.top + box.height() * (row + 1) / kGrid, shift);
                const int expected =
                    Mean(p, p.width * column / kGrid, p.height * row / kGrid,
                         p.width * (column + 1) / kGrid, p.height * (row + 1) / kGrid, shift);
                if (std::abs(drawn - expected) > kTolerance) {
                    ++differing;
                    report += " cell " + std::to_string(column) + "," + std::to_string(row) + ": " +
                              std::to_string(drawn) + " vs " + std::to_string(expected);
                }
            }
        }
    EXPECT_EQ(differing, 0) << report;
}

}  // namespace
