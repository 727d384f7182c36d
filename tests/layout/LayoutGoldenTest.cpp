// quillet-cli layout and pages on small books, as text dumps compared with the goldens in
// tests/layout/data (QUILLET_REBASELINE=1 rewrites them): every block with its render method and
// rectangle and every line with its y, x and text; page lists with their footnotes and texts.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/Golden.h"
#include "tests/support/TestSupport.h"

namespace {

// One quillet-cli run: a description that also names the test, the command line, the input file
// and the expected output file.
struct CliCase {
    const char* what;
    const char* command;  // quillet-cli command and options; FILE is the fixture
    const char* fixture;  // in tests/layout/data
    const char* golden;   // in tests/layout/data
};

// Some fixtures are run through both commands or at several sizes, such as widows.html at 400 and
// 200 px and caption.fb2 at two heights. Each case has its own golden file.
const CliCase kCases[] = {
    {"nested blocks with margins and paddings", "layout FILE --width 400", "nested-blocks.html",
     "nested-blocks.layout"},
    {"ordered, unordered and nested lists with their markers", "layout FILE --width 400",
     "lists.html", "lists.layout"},
    {"list markers by list-style-type and nesting, ending at one place; a nested list inside "
     "its item",
     "layout FILE --width 400", "list-markers.html", "list-markers.layout"},
    {"definition lists and quotations set in from the text", "layout FILE --width 400",
     "definitions.html", "definitions.layout"},
    {"adjoining vertical margins collapse: siblings, parent and first child, through an empty "
     "block; padding keeps them apart",
     "layout FILE --width 400", "margins.html", "margins.layout"},
    {"HTML phrase elements stay in their line; a font element's size attribute sizes its text",
     "layout FILE --width 400", "phrase.html", "phrase.layout"},
    {"a table with a caption, colspan and rowspan; percent and fixed column widths",
     "layout FILE --width 400", "table.html", "table.layout"},
    {"an image wider than the page, and one inline", "layout FILE --width 400", "image-wide.fb2",
     "image-wide.layout"},
    {"preformatted text keeps its spaces", "layout FILE --width 400", "pre.html", "pre.layout"},
    {"FB2 footnotes in a notes body", "layout FILE --width 400", "notes.fb2", "notes.layout"},
    {"page-break CSS", "layout FILE --width 400", "page-break.html", "page-break.layout"},
    {"headings larger the higher their rank, unindented, with space around them",
     "layout FILE --width 400", "headings.html", "headings.layout"},
    {"an empty document", "layout FILE --width 400", "empty.html", "empty.layout"},
    {"scripts, style sheets, templates, hidden elements and display: none are not shown; "
     "noscript is",
     "layout FILE --width 400", "hidden.html", "hidden.layout"},
    {"verse lines in plain blocks are set ragged and unindented; paragraphs justified and "
     "indented unless the book's style says otherwise",
     "layout FILE --width 400", "verse.html", "verse.layout"},
    {"headings set ragged unless the book justifies them, at most 2.5 times the text size "
     "unless the book sizes them; a block all in large type is a heading",
     "layout FILE --width 400", "heading-set.html", "heading-set.layout"},
    {"a heading goes to the next page with the text after it",
     "pages FILE --size 400x480 --text", "heading-set.html", "heading-set.pages"},
    {"hyphenation: at most two hyphenated lines in a row, words of 7 letters or more, the "
     "language of the element's lang (a Russian quotation in English text; a lang without a "
     "dictionary is not hyphenated)",
     "pages FILE --size 300x800 --text", "hyphenation.html", "hyphenation.pages"},
    {"the pages' text holds no script", "pages FILE --size 400x300 --text", "hidden.html",
     "hidden.pages"},
    {"footnotes under the pages that link them", "pages FILE --size 400x150 --text", "notes.fb2",
     "notes.pages"},
    {"page breaks before and after", "pages FILE --size 400x800 --text", "page-break.html",
     "page-break.pages"},
    {"a MOBI page-break marker, also inside a paragraph, and empty blocks with forced breaks "
     "start new pages",
     "pages FILE --size 400x800 --text", "pagebreak-marker.html", "pagebreak-marker.pages"},
    {"an empty document has no pages", "pages FILE", "empty.html", "empty.pages"},
    {"the cover record comes first, the text below it", "pages FILE --size 400x300 --text",
     "cover.fb2", "cover.pages"},
    {"justified and right-aligned lines whose hyphen or mark hangs stay inside the text width",
     "pages FILE --size 300x400 --text", "hanging.html", "hanging.pages"},
    {"no paragraph leaves a single line at the foot or head of a page",
     "pages FILE --size 300x400 --text", "widows.html", "widows.pages"},
    {"on pages too short to move two lines, widows and orphans are given up",
     "pages FILE --size 300x200 --text", "widows.html", "widows-short.pages"},
    {"a picture that fills its page is shrunk, proportions kept, so that its caption fits "
     "below it on a page of their own",
     "pages FILE --size 300x380 --text", "caption.fb2", "caption.pages"},
    {"a picture that would lose more than a quarter keeps its size; the caption goes on",
     "pages FILE --size 300x360 --text", "caption.fb2", "caption-too-tall.pages"},
    {"a bigger font makes more pages", "pages FILE --size 300x200 --font-size 39",
     "nested-blocks.html", "nested-blocks-39.pages"},
};

class LayoutGolden : public testing::TestWithParam<CliCase> {};

TEST_P(LayoutGolden, MatchesTheGolden) {
    const CliCase& c = GetParam();
    const std::string data = SourceDir() + "/tests/layout/data/";
    std::string command = c.command;
    // FILE is replaced by the quoted full path of the fixture; only its first occurrence is
    // replaced.
    command.replace(command.find("FILE"), 4, ShellQuote(data + c.fixture));
    std::string output;
    // Stderr is merged into the output, so messages from the tool are part of what the golden file
    // holds. A non-zero exit fails the case and shows the output.
    ASSERT_EQ(RunCommand(ShellQuote(CliPath()) + " " + command + " 2>&1", &output), 0) << output;
    EXPECT_TRUE(MatchesGolden(output, data + c.golden));
}

// gtest needs each instance name to be unique and made of letters, digits and underscores;
// TestCaseName builds it from the description, so two cases need different descriptions.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutGolden, testing::ValuesIn(kCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

TEST(PagesCommand, RefusesBadOptions) {
    const std::string book = ShellQuote(SourceDir() + "/tests/layout/data/empty.html");
    // These are a size without 'x', a zero dimension, letters in place of numbers, a font size of
    // 0 or 5000, and --width 10. Each must make the pages command exit with status 1.
    for (const char* options : {"--size 600", "--size 0x800", "--size axb", "--font-size 0",
                                "--font-size 5000", "--width 10"}) {
        std::string output;
        EXPECT_EQ(
            RunCommand(ShellQuote(CliPath()) + " pages " + book + " " + options + " 2>&1", &output),
            1)
            << options << ": " << output;
    }
}

}  // namespace
