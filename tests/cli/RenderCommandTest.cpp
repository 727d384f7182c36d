// quillet-cli render: PNG files of the view's screen images, the same pixels the view gives the
// window; page ranges, options and errors.
#include <gtest/gtest.h>

#include <string>

#include "engine/streams/KsMemoryStream.h"
#include "engine/view/DocViewCommands.h"
#include "engine/view/KsDocView.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// Path of a view fixture under tests/view/data in the source tree.
std::string Fixture(const char* name) {
    return SourceDir() + "/tests/view/data/" + name;
}

// Runs render with stderr merged into the output. Tests that only check the status leave output at
// its default nullptr.
int Render(const std::string& arguments, std::string* output = nullptr) {
    return RunCommand(ShellQuote(CliPath()) + " render " + arguments + " 2>&1", output);
}

// Renders page 2 at 640x480 with a fixed clock text, then builds a view with the same size, clock,
// mode command and page, and requires every pixel to match.
TEST(RenderCommand, WritesTheViewsScreenImage) {
    TempDir dir;
    const std::string out = dir.file("page.png");
    ASSERT_EQ(Render(ShellQuote(Fixture("chapters.fb2")) +
                     " --page 2 --size 640x480 --clock 09:15 -o " + ShellQuote(out)),
              0);
    CollectingCallback png;
    ASSERT_TRUE(DecodeImageBytes(ReadFileBytes(out), png));
    ASSERT_EQ(png.image.width, 640);
    ASSERT_EQ(png.image.height, 480);

    // The same screen drawn by a view in this process, as the window would ask for it.
    ScopedFontManager fonts(AllShippedFonts());
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    view->Resize(640, 480);
    view->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
    view->setFixedClockText(U16("09:15"));
    ASSERT_TRUE(view->LoadDocument(U16(Fixture("chapters.fb2").c_str())));
    view->showPage(2, Remember::Yes);
    KsPageImageRef image = view->getScreenImage(0);
    ASSERT_TRUE(image);
    int different = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if ((png.image.At(x, y) & 0xFFFFFF) != image->buffer().GetPixel(x, y)) ++different;
    EXPECT_EQ(different, 0);
}

// With a page range, one file is written per page, with the page number in place of %d. p1 to p3
// exist and p0.png stays empty.
TEST(RenderCommand, PageRangeWritesOneFilePerPage) {
    TempDir dir;
    ASSERT_EQ(Render(ShellQuote(Fixture("chapters.fb2")) + " --page 1-3 --mode scroll -o " +
                     ShellQuote(dir.file("p%d.png"))),
              0);
    for (const char* name : {"p1.png", "p2.png", "p3.png"})
        EXPECT_FALSE(ReadFileBytes(dir.file(name)).empty()) << name;
    EXPECT_TRUE(ReadFileBytes(dir.file("p0.png")).empty());
}

// what names the generated test, arguments go before -o, and message must appear in the merged
// output.
struct BadCase {
    const char* what;
    const char* arguments;
    const char* message;
};

class RenderCommandErrors : public testing::TestWithParam<BadCase> {};

// Any non-zero status counts as a refusal here; only the message is checked exactly.
TEST_P(RenderCommandErrors, AreRefused) {
    const BadCase& c = GetParam();
    TempDir dir;
    std::string output;
    EXPECT_NE(Render(ShellQuote(Fixture("chapters.fb2")) + " " + c.arguments + " -o " +
                         ShellQuote(dir.file("x%d.png")),
                     &output),
              0);
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
}

// A backwards range and a page that is not a number share the same "--page needs N or A-B"
// message.
const BadCase kBadCases[] = {
    {"a page past the end", "--page 999", "outside the book's pages"},
    {"a backwards range", "--page 3-1", "--page needs N or A-B"},
    {"a page that is no number", "--page two", "--page needs N or A-B"},
    {"a bad size", "--size big", "--size needs WIDTHxHEIGHT"},
};

// TestCaseName turns each case's what text into its test name.
INSTANTIATE_TEST_SUITE_P(Cases, RenderCommandErrors, testing::ValuesIn(kBadCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

// A range whose output name lacks %d is refused with status 1, and the message mentions %d.
TEST(RenderCommand, RangeNeedsAPageNumberInTheName) {
    TempDir dir;
    std::string output;
    EXPECT_EQ(Render(ShellQuote(Fixture("chapters.fb2")) + " --page 0-1 -o " +
                         ShellQuote(dir.file("x.png")),
                     &output),
              1);
    EXPECT_NE(output.find("%d"), std::string::npos) << output;
}

}  // namespace
