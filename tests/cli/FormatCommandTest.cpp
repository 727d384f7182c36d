// quillet-cli format: lines of "x width text", never wider than the width, and the drawing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ImageFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// Index i of the three vectors describes one output line: xs[i] is its left offset, widths[i] its
// width, texts[i] its text. status holds the command's exit code.
struct FormattedOutput {
    int status = -1;
    std::vector<int> xs, widths;
    std::vector<std::string> texts;
};

// Only stdout is captured and split: two integers, then the rest of the line as text. For example,
// "12 280 Alice was" gives x 12, width 280 and text "Alice was". The getline after the numbers
// keeps the separating space, and substr(1) drops it. A line whose numbers fail to parse keeps x
// and width at 0.
FormattedOutput Format(const std::string& arguments) {
    FormattedOutput out;
    std::string output;
    out.status = RunCommand(ShellQuote(CliPath()) + " format " + arguments, &output);
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int x = 0, width = 0;
        fields >> x >> width;
        std::string text;
        std::getline(fields, text);
        out.xs.push_back(x);
        out.widths.push_back(width);
        out.texts.push_back(text.empty() ? text : text.substr(1));
    }
    return out;
}

class FormatCommand : public ::testing::Test {
protected:
    // The first paragraph ends in CRLF followed by a bare LF, so the layout sees both line-ending
    // styles and an empty line between the paragraphs.
    void SetUp() override {
        file_ = dir_.file("alice.txt");
        ASSERT_TRUE(WriteFileBytes(
            file_,
            "Alice was beginning to get very tired of sitting by her sister on the bank, and of "
            "having nothing to do: once or twice she had peeped into the book her sister was "
            "reading.\r\n\nSo she was considering in her own mind (as well as she could, for the "
            "hot day made her feel very sleepy and stupid), whether the pleasure of making a "
            "daisy-chain would be worth the trouble of getting up and picking the daisies.\n"));
    }
    TempDir dir_;
    std::string file_;
};

TEST_F(FormatCommand, NoLineIsWiderThanTheWidth) {
    // Every alignment must keep x + width within 300 and x non-negative. Only left alignment is
    // also pinned to start at x 0.
    for (const char* align : {"left", "right", "center", "justify"}) {
        const FormattedOutput out =
            Format(ShellQuote(file_) + " --width 300 --font-size 18 --align " + align);
        ASSERT_EQ(out.status, 0) << align;
        ASSERT_GT(out.texts.size(), 4u);
        for (size_t i = 0; i < out.texts.size(); ++i) {
            EXPECT_LE(out.xs[i] + out.widths[i], 300) << align << ": " << out.texts[i];
            EXPECT_GE(out.xs[i], 0);
        }
        EXPECT_EQ(out.texts.front().rfind("Alice was", 0), 0u);
        if (std::string(align) == "left") {
            EXPECT_EQ(out.xs.front(), 0);
        }
    }
}

// With English hyphenation, at least one line ends in '-', and there are no more lines than
// without hyphenation. An unknown language code exits 2, unlike the argument errors in
// BadArguments, which exit 1.
TEST_F(FormatCommand, HyphenationBreaksInsideWords) {
    const FormattedOutput plain = Format(ShellQuote(file_) + " --width 200 --hyphenate none");
    const FormattedOutput hyphenated = Format(ShellQuote(file_) + " --width 200 --hyphenate en");
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(hyphenated.status, 0);
    int endsInHyphen = 0;
    for (const std::string& text : hyphenated.texts)
        if (!text.empty() && text.back() == '-') ++endsInHyphen;
    EXPECT_GT(endsInHyphen, 0);
    EXPECT_LE(hyphenated.texts.size(), plain.texts.size());
    for (size_t i = 0; i < hyphenated.texts.size(); ++i)
        EXPECT_LE(hyphenated.xs[i] + hyphenated.widths[i], 200) << hyphenated.texts[i];
    EXPECT_EQ(Format(ShellQuote(file_) + " --hyphenate xx").status, 2);
}

TEST_F(FormatCommand, DrawsThePng) {
    const std::string png = dir_.file("out.png");
    const FormattedOutput out = Format(ShellQuote(file_) + " --width 240 -o " + ShellQuote(png));
    ASSERT_EQ(out.status, 0);
    CollectingCallback decoded;
    ASSERT_TRUE(DecodeImageBytes(ReadFileBytes(png), decoded));
    // The decoded image is expected to be 16 pixels wider than --width, here 256.
    EXPECT_EQ(decoded.image.width, 240 + 16);
    int dark = 0;
    for (uint32_t pixel : decoded.image.pixels)
        if ((pixel & 0xFF) < 128) ++dark;
    EXPECT_GT(dark, 500);
}

TEST_F(FormatCommand, BadArguments) {
    // Malformed arguments (zero width, unknown alignment, oversized font, no file) exit 1. A file
    // that cannot be read exits 2.
    EXPECT_EQ(Format(ShellQuote(file_) + " --width 0").status, 1);
    EXPECT_EQ(Format(ShellQuote(file_) + " --align sideways").status, 1);
    EXPECT_EQ(Format(ShellQuote(file_) + " --font-size 100000").status, 1);
    EXPECT_EQ(Format("").status, 1);
    EXPECT_EQ(Format(ShellQuote(dir_.file("missing.txt"))).status, 2);
}

}  // namespace
