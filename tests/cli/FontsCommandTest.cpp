// quillet-cli fonts: the faces that draw a book's text with their origin and character counts,
// and the characters no face has.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace {

// Builds the path of a fixture page under tests/graphics/data/cjk in the source tree. The name is
// appended unquoted, so callers pass the result through ShellQuote.
std::string Book(const char* name) {
    return SourceDir() + "/tests/graphics/data/cjk/" + name;
}

// Runs the fonts command with stderr merged into the captured output, so an error message such as
// an out-of-range page can be searched in the same string. It returns the command's exit status.
int Fonts(const std::string& arguments, std::string* output) {
    return RunCommand(ShellQuote(CliPath()) + " fonts " + arguments + " 2>&1", output);
}

TEST(FontsCommand, ListsTheFacesAndTheirCharacters) {
    std::string output;
    ASSERT_EQ(Fonts(ShellQuote(Book("mixed.html")), &output), 0) << output;
    // Each line holds four tab-separated fields: "face", the face's origin (shipped or system),
    // its name, and how many characters it draws.
    EXPECT_EQ(output,
              "face\tshipped\tDejaVu Sans\t67\n"
              "face\tsystem\tNoto Sans CJK JP\t7\n"
              "face\tsystem\tNoto Sans CJK TC\t3\n"
              "face\tsystem\tNoto Sans CJK KR\t9\n");
}

TEST(FontsCommand, ListsTheCharactersNoFaceHas) {
    std::string output;
    ASSERT_EQ(Fonts(ShellQuote(Book("missing.html")), &output), 0) << output;
    // The joiner is invisible, not missing.
    EXPECT_EQ(output,
              "face\tshipped\tDejaVu Sans\t21\n"
              "face\tsystem\tNoto Sans Thai\t2\n"
              "missing\tU+E000\t\xEE\x80\x80\t2\n"
              "missing\tU+F0000\t\xF3\xB0\x80\x80\t1\n");
}

// Page 0 is accepted. A page past the end, a page that is not a number, and no book at all each
// exit with status 1.
TEST(FontsCommand, OnePageAndItsErrors) {
    std::string output;
    ASSERT_EQ(Fonts(ShellQuote(Book("japanese.html")) + " --page 0", &output), 0) << output;
    EXPECT_NE(output.find("face\tsystem\tNoto Sans CJK JP\t"), std::string::npos) << output;
    EXPECT_EQ(Fonts(ShellQuote(Book("japanese.html")) + " --page 99", &output), 1);
    EXPECT_NE(output.find("page 99 is outside"), std::string::npos) << output;
    EXPECT_EQ(Fonts(ShellQuote(Book("japanese.html")) + " --page x", &output), 1);
    EXPECT_EQ(Fonts("", &output), 1);
}

}  // namespace
