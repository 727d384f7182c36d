// The authors an HTML book names in its head.
#include <gtest/gtest.h>

#include <string>

#include "engine/dom/HtmlMetadata.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

struct AuthorCase {
    const char* what;
    const char* head;
    // The expected string with the default delimiter, which the cases show to be ", ".
    const char* authors;
};

// The cases show that meta names match in any case and that "author", DC.creator and
// dcterms.creator all count. Content is trimmed, with inner whitespace collapsed, and a name
// repeated across forms appears once. Blank content, other names and metas without a name are
// skipped.
const AuthorCase kCases[] = {
    {"meta author", "<meta name=\"author\" content=\"Lewis Carroll\">", "Lewis Carroll"},
    {"Dublin Core creator, any case",
     "<META NAME=\"DC.Creator\" CONTENT=\"  Leo \n Tolstoy \"><meta name=\"dcterms.creator\" "
     "content=\"Aylmer Maude\">",
     "Leo Tolstoy, Aylmer Maude"},
    {"both, the same name once",
     "<meta name=\"author\" content=\"Jane Austen\"><meta name=\"DC.creator\" content=\"Jane "
     "Austen\">",
     "Jane Austen"},
    {"other metas and empty content",
     "<meta name=\"generator\" content=\"pandoc\"><meta name=\"author\" content=\" \"><meta "
     "charset=\"utf-8\"><meta content=\"no name\">",
     ""},
    {"none", "<title>Only a title</title>", ""},
};

class HtmlAuthorsTest : public testing::TestWithParam<AuthorCase> {};

TEST_P(HtmlAuthorsTest, ReadsTheHead) {
    const AuthorCase& c = GetParam();
    // Each case's head is wrapped in a minimal page with a body, so only the head varies between
    // cases.
    auto document = ParseMarkupText(
        std::string("<html><head>") + c.head + "</head><body><p>Text</p></body></html>",
        KsPartParser::Html);
    // An empty delimiter gives the default ", " separator, as the expected values show.
    EXPECT_EQ(U8(HtmlAuthors(document.get(), string16())), c.authors);
}

INSTANTIATE_TEST_SUITE_P(Cases, HtmlAuthorsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AuthorCase>& p) {
                             return TestCaseName(p.param.what);
                         });

// Twenty authors joined with "; ": the order of the head is kept, and only the first sixteen,
// Author 0 to Author 15, appear.
TEST(HtmlAuthors, DelimiterAndLimit) {
    std::string head;
    for (int i = 0; i < 20; ++i)
        head += "<meta name=\"author\" content=\"Author " + std::to_string(i) + "\">";
    auto document =
        ParseMarkupText("<html><head>" + head + "</head><body></body></html>", KsPartParser::Html);
    const std::string authors = U8(HtmlAuthors(document.get(), string16("; ")));
    // rfind at position 0 checks that the result starts with this prefix.
    EXPECT_EQ(authors.rfind("Author 0; Author 1; ", 0), 0u) << authors;
    EXPECT_NE(authors.find("Author 15"), std::string::npos);
    EXPECT_EQ(authors.find("Author 16"), std::string::npos);
}

// An FB2 document has no HTML head, so no author is found and the result is empty.
TEST(HtmlAuthors, DocumentWithoutHead) {
    auto document = ParseMarkupText("<?xml version=\"1.0\"?><FictionBook><body/></FictionBook>",
                                    KsPartParser::Fb2);
    EXPECT_EQ(U8(HtmlAuthors(document.get(), string16())), "");
}

}  // namespace
