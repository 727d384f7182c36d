/*
 * Checks the text of the desktop entry that registers the reader with Linux desktops, and of its
 * MIME package. QuoteExecArgument quotes an Exec argument only when it needs quoting, escaping
 * dollar, double quote and backslash inside the quotes and doubling percent signs.
 * DesktopEntryText builds the whole entry from the program and icon paths and ends with the list
 * from DesktopMimeTypeList, which must name every type of ReaderBookTypes. MimePackageText
 * declares only the types the shared MIME database lacks.
 */
#include "shell/DesktopEntry.h"

#include <gtest/gtest.h>

#include "shell/BookExtensions.h"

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

// A percent sign is doubled but does not force quotes, while a blank or an empty argument does.
// Cases are named by their index, because the descriptions contain blanks.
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

// Exec gets the quoted path followed by %f for one file argument, while TryExec keeps the raw
// path.
TEST(DesktopEntry, TextOfTheEntry) {
    EXPECT_EQ(DesktopEntryText("/opt/my books/quillet", "/opt/share/quillet.svg"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.4\n"
              "Name=Quillet\n"
              "GenericName=E-book Reader\n"
              "Comment=Read e-books: MOBI, EPUB, FB2, HTML, RTF, CHM, plain text and more\n"
              "Exec=\"/opt/my books/quillet\" %f\n"
              "TryExec=/opt/my books/quillet\n"
              "Icon=/opt/share/quillet.svg\n"
              "Terminal=false\n"
              "Categories=Office;Viewer;\n"
              "Keywords=ebook;e-book;book;reader;mobi;epub;fb2;\n"
              "MimeType=" +
                  DesktopMimeTypeList() + "\n");
}

TEST(DesktopEntry, ClaimsEveryBookType) {
    const std::string list = DesktopMimeTypeList();
    for (const BookFileType& type : ReaderBookTypes())
        EXPECT_NE(list.find(type.mimeType + ";"), std::string::npos) << type.mimeType;
    // The MOBI type must come first in the list; rfind at position 0 checks that prefix.
    EXPECT_EQ(list.rfind("application/x-mobipocket-ebook;", 0), 0u);
}

TEST(DesktopEntry, BackslashOfAnExecArgumentIsEscapedTwice) {
    // Once by the Exec quoting rules, once more as a desktop entry string value.
    const std::string text = DesktopEntryText("/a\\b/quillet", "quillet");
    // For "/a\b/quillet", Exec quoting turns the backslash into two inside quotes, and escaping
    // the value as a string doubles each again, giving four.
    EXPECT_NE(text.find("Exec=\"/a\\\\\\\\b/quillet\" %f\n"), std::string::npos) << text;
}

TEST(DesktopEntry, MimePackageDeclaresOnlyTheTypesTheSharedDatabaseLacks) {
    const std::string text = MimePackageText();
    // Declared: the zipped books, PML, TCR and AZW.
    for (const char* type : {"application/x-htmlz", "application/x-pmlz", "text/x-pml",
                             "application/x-tcr-ebook", "application/vnd.amazon.ebook"})
        EXPECT_NE(text.find(std::string("<mime-type type=\"") + type + "\">"), std::string::npos)
            << type;
    // Besides the type names, the package must mark a type as a sub-class of application/zip and
    // carry a magic match at offset 0.
    EXPECT_NE(text.find("<sub-class-of type=\"application/zip\"/>"), std::string::npos);
    EXPECT_NE(text.find("value=\"!!8-Bit!!\" offset=\"0\""), std::string::npos);
    // Never re-declared: shared-mime-info has them.
    for (const char* type : {"application/x-mobipocket-ebook", "application/epub+zip", "text/plain",
                             "application/zip"})
        EXPECT_EQ(text.find(std::string("type=\"") + type + "\">"), std::string::npos) << type;
}

}  // namespace
