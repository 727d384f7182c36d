// quillet-cli tree and image on books made by the test writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/ImageFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/PdbBookWriter.h"

namespace {

// Prepends the CLI path and merges stderr into stdout, so refusals and usage messages can be
// searched in the captured output.
std::string Cli(const std::string& arguments) {
    return ShellQuote(CliPath()) + " " + arguments + " 2>&1";
}

// A 3x2 RGBA PNG; pixel (x, y) has red 100x, green 100y, blue 7 and alpha 255 - 60x.
std::string Picture() {
    // PNG colour type 6 is RGBA, so each pixel takes four samples in the order pushed below. For
    // example, pixel (1, 0) is 100, 0, 7, 195.
    PngFixture png;
    png.width = 3;
    png.height = 2;
    png.colorType = 6;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            png.samples.insert(png.samples.end(),
                               {uint16_t(100 * x), uint16_t(100 * y), 7, uint16_t(255 - 60 * x)});
    return WritePng(png);
}

class PdbBookTree : public testing::Test {
protected:
    void SetUp() override {
        PdbBookRecipe recipe;
        // The image tag refers to record index 00001. The tree test expects this tag back
        // verbatim.
        recipe.text =
            "<html><head></head><body><p>Down the <b>Rabbit</b>-Hole</p>"
            "<p><img recindex=\"00001\"/></p></body></html>";
        recipe.images = {Picture()};
        book_ = dir_.file("alice.mobi");
        ASSERT_TRUE(WriteFileBytes(book_, WritePdbBook(recipe)));
    }
    TempDir dir_;
    std::string book_;
};

// The tree output keeps the inline <b> tag and the image tag with its recindex attribute as
// written in the book's markup.
TEST_F(PdbBookTree, TreeOfAMobiBook) {
    std::string out;
    ASSERT_EQ(RunCommand(Cli("tree " + ShellQuote(book_)), &out), 0) << out;
    EXPECT_NE(out.find("<b>Rabbit</b>"), std::string::npos) << out;
    EXPECT_NE(out.find("<img recindex=\"00001\"/>"), std::string::npos) << out;
}

TEST_F(PdbBookTree, RefusedBooksSayWhy) {
    PdbBookRecipe recipe;
    recipe.text = "<html><body><p>secret</p></body></html>";
    // With encryption set to 2 the writer produces a book the CLI refuses with status 2, naming
    // the file.
    recipe.encryption = 2;
    const std::string locked = dir_.file("locked.mobi");
    ASSERT_TRUE(WriteFileBytes(locked, WritePdbBook(recipe)));
    std::string out;
    EXPECT_EQ(RunCommand(Cli("tree " + ShellQuote(locked)), &out), 2);
    EXPECT_NE(out.find("locked.mobi: the book is encrypted"), std::string::npos) << out;
}

TEST_F(PdbBookTree, ImageDecodesThroughTheEngine) {
    const std::string png = dir_.file("out.png");
    std::string out;
    // The image command writes the named image to the --png file and prints its name with its
    // width x height.
    ASSERT_EQ(
        RunCommand(Cli("image " + ShellQuote(book_) + " mobi_image_0 --png " + ShellQuote(png)),
                   &out),
        0)
        << out;
    EXPECT_EQ(out, "mobi_image_0\t3x2\n");
    CollectingCallback written, original;
    ASSERT_TRUE(DecodeImageBytes(ReadFileBytes(png), written));
    ASSERT_TRUE(DecodeImageBytes(Picture(), original));
    EXPECT_EQ(written.image.pixels, original.image.pixels);
    // Pixel index 1 is (1, 0): red 100 = 0x64, green 0, blue 7, alpha 255 - 60 = 195. The packed
    // value has 60 = 0x3C in its top byte, red next and blue last.
    EXPECT_EQ(written.image.pixels[1], 0x3C640007u);  // alpha 195 is transparency 60
}

// For a markup file, the test places pic.png in page_img beside page.html and expects the command
// to find it there by name.
TEST_F(PdbBookTree, ImageOfAMarkupFileComesFromItsFolder) {
    ASSERT_TRUE(WriteFileBytes(dir_.file("page.html"),
                               "<html><body><p><img src='pic.png'/></p></body></html>"));
    std::filesystem::create_directories(dir_.file("page_img"));
    ASSERT_TRUE(WriteFileBytes(dir_.file("page_img/pic.png"), Picture()));
    std::string out;
    EXPECT_EQ(RunCommand(Cli("image " + ShellQuote(dir_.file("page.html")) + " pic.png --png " +
                             ShellQuote(dir_.file("out.png"))),
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "pic.png\t3x2\n");
}

TEST_F(PdbBookTree, ImageErrors) {
    // Each case pairs arguments with the expected exit status and a fragment that must appear in
    // the merged output.
    struct Case {
        std::string arguments;
        int status;
        const char* message;
    };
    // Missing arguments exit 1, a book that cannot be opened 2, an unknown image name 3, and an
    // output path that cannot be written 4.
    const Case cases[] = {
        {"image " + ShellQuote(book_), 1, "usage:"},
        {"image " + ShellQuote(book_) + " mobi_image_0", 1, "usage:"},
        {"image " + ShellQuote(book_) + " mobi_image_7 --png x.png", 3, "no image mobi_image_7"},
        {"image " + ShellQuote(dir_.file("missing.mobi")) + " a --png x.png", 2, "quillet-cli:"},
        {"image " + ShellQuote(book_) + " mobi_image_0 --png " +
             ShellQuote(dir_.file("no/such/folder/x.png")),
         4, "x.png: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(RunCommand(Cli(c.arguments), &out), c.status) << c.arguments;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.arguments << ": " << out;
    }
}

}  // namespace
