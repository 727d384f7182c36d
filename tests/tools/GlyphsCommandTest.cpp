/*
 * Runs the CLI glyphs command on a bundled DejaVu font and checks its printed font line, code
 * points, per-glyph flags and total, and that the PNG it writes begins with the PNG signature. It
 * then checks that bad arguments exit with status 1 and that a file which is not a font exits with
 * status 2 and a message.
 */
#include <gtest/gtest.h>

#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Stderr is merged into the returned text, and the exit status comes back through the pointer.
std::string Glyphs(const std::string& arguments, int* status) {
    std::string output;
    *status = RunCommand(ShellQuote(CliPath()) + " glyphs " + arguments + " 2>&1", &output);
    return output;
}

TEST(GlyphsCommand, MeasuresAndDraws) {
    TempDir dir;
    const std::string png = dir.file("hello.png");
    int status = -1;
    std::string out = Glyphs("--font " + ShellQuote(FontsDir() + "/DejaVuSans.ttf") +
                                 " --size 16 'Hi there-' --png " + ShellQuote(png),
                             &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("font \"DejaVu Sans\" 16 px"), std::string::npos) << out;
    EXPECT_NE(out.find("U+0048"), std::string::npos) << out;
    EXPECT_NE(out.find("flags 0x03"), std::string::npos) << out;  // the space
    EXPECT_NE(out.find("flags 0x04"), std::string::npos) << out;  // the hyphen
    EXPECT_NE(out.find("total "), std::string::npos) << out;
    std::string bytes = ReadFileBytes(png);
    ASSERT_GT(bytes.size(), 8u);
    // The PNG signature starts with one non-ASCII byte followed by "PNG", so bytes 1 to 3 are
    // compared.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

TEST(GlyphsCommand, BadArgumentsAndFiles) {
    int status = -1;
    // In order: no font, a size that is not a number, a size of zero, and no text to measure.
    Glyphs("--size 16 text", &status);
    EXPECT_EQ(status, 1);
    Glyphs("--font x.ttf --size abc text", &status);
    EXPECT_EQ(status, 1);
    Glyphs("--font x.ttf --size 0 text", &status);
    EXPECT_EQ(status, 1);
    Glyphs("--font " + ShellQuote(FontsDir() + "/DejaVuSans.ttf") + " --size 16", &status);
    EXPECT_EQ(status, 1);
    std::string out = Glyphs(
        "--font " + ShellQuote(FontsDir() + "/LICENSE-DejaVu.txt") + " --size 16 text", &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("cannot be used as a font"), std::string::npos) << out;
}

}  // namespace
