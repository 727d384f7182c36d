#include "shell/DesktopEntry.h"

#include <gtest/gtest.h>

namespace {

struct ExecCase {
    const char* what;
    const char* argument;
    const char* quoted;
};

class QuoteExecArgumentTest : public testing::TestWithParam<ExecCase> {};

TEST_P(QuoteExecArgumentTest, Quotes) {
    EXPECT_EQ(QuoteExecArgument(GetParam().argument), GetParam().quoted) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Arguments, QuoteExecArgumentTest,
                         testing::Values(ExecCase{"plain path stays bare", "/usr/bin/quillet",
                                                  "/usr/bin/quillet"},
                                         ExecCase{"blank needs quotes", "/opt/my books/quillet",
                                                  "\"/opt/my books/quillet\""},
                                         ExecCase{"dollar escaped", "/a$b/q", "\"/a\\$b/q\""},
                                         ExecCase{"quote escaped", "/a\"b/q", "\"/a\\\"b/q\""},
                                         ExecCase{"backslash escaped", "/a\\b/q", "\"/a\\\\b/q\""},
                                         ExecCase{"percent doubled", "/a%f/q", "/a%%f/q"},
                                         ExecCase{"empty argument", "", "\"\""}),
                         [](const auto& p) { return std::to_string(p.index); });

TEST(DesktopEntry, TextOfTheEntry) {
    EXPECT_EQ(DesktopEntryText("/opt/my books/quillet", "/opt/share/quillet.svg"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.0\n"
              "Name=Quillet\n"
              "GenericName=E-book Reader\n"
              "Comment=Read MOBI books page by page\n"
              "Exec=\"/opt/my books/quillet\" %f\n"
              "TryExec=/opt/my books/quillet\n"
              "Icon=/opt/share/quillet.svg\n"
              "Terminal=false\n"
              "Categories=Office;Viewer;\n"
              "MimeType=application/x-mobipocket-ebook;\n");
}

TEST(DesktopEntry, BackslashOfAnExecArgumentIsEscapedTwice) {
    // Once by the Exec quoting rules, once more as a desktop entry string value.
    const std::string text = DesktopEntryText("/a\\b/quillet", "quillet");
    EXPECT_NE(text.find("Exec=\"/a\\\\\\\\b/quillet\" %f\n"), std::string::npos) << text;
}

TEST(DesktopEntry, MimePackageDeclaresTheMobiType) {
    const std::string text = MobiMimePackageText();
    EXPECT_NE(text.find("<mime-type type=\"application/x-mobipocket-ebook\">"), std::string::npos);
    EXPECT_NE(text.find("<comment>mobi file</comment>"), std::string::npos);
    EXPECT_NE(text.find("<glob pattern=\"*.mobi\"/>"), std::string::npos);
    EXPECT_NE(text.find("value=\"BOOKMOBI\" offset=\"60\""), std::string::npos);
    EXPECT_EQ(MobiMimePackageFileName(), "Quillet.mobi.xml");
}

}  // namespace
