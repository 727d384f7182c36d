// The block renderer on small books loaded through the reader's view with the shipped fonts:
// boxes, margins and paddings, page-break rules, footnotes, tables, the depth cap and the render
// methods it does not expect.
#include <gtest/gtest.h>

#include <string>

#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsColorDrawBuf.h"
#include "engine/layout/DrawDocument.h"
#include "engine/layout/FormattedTextCache.h"
#include "engine/layout/KsBlockRenderer.h"
#include "engine/layout/KsPageContext.h"
#include "engine/layout/KsPageListCheck.h"
#include "engine/layout/LayoutDump.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/LayoutTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WordDiff.h"

namespace {

class BlockRenderer : public testing::Test {
protected:
    // Every shipped font is installed for the lifetime of each test, so line heights and widths
    // come from those fonts.
    ScopedFontManager fonts_{AllShippedFonts()};

    // Wraps the body and the CSS into a complete HTML document and lays it out at the given page
    // size. A null result is what the tests' ASSERT_TRUE(book) checks guard against.
    std::unique_ptr<LaidOutBook> html(const std::string& body, const std::string& css = "",
                                      int width = 600, int height = 800) {
        return LayOutBook(
            "<html><head><style>" + css + "</style></head><body>" + body + "</body></html>\n",
            width, height);
    }
    static ldomNode* byId(LaidOutBook& book, const char* id) {
        return book.document().getNodeById(U16(id));
    }
};

TEST_F(BlockRenderer, NegativeLeftMarginWidensWithoutMoving) {
    auto book = html("<div id=\"d\"><p>x</p></div>");
    ASSERT_TRUE(book);
    ldomNode* div = byId(*book, "d");
    ASSERT_TRUE(div);
    // Stylesheets cannot give negative margins; a style set by the program can.
    ldomDocumentStyles& styles = book->document().styles();
    // The div's current style is copied, changed and set back; only the left margin differs from
    // what the stylesheet produced.
    auto style = MakeRef<CssStyleRecord>(*styles.getStyle(div));
    style->marginLeft = {CssValueType::Px, -10};
    styles.setStyle(div, style);
    // The context is given no page list, so it only collects lines and builds no pages.
    KsPageContext context(nullptr, 800);
    KsBlockRenderer renderer(book->document());
    // Laid out at x = 5 in a width of 600, the -10 margin keeps x at 5 and adds 10 to the width,
    // giving 610.
    renderer.layoutBlockElement(context, div, 5, 0, 600);
    EXPECT_EQ(div->renderRect().x, 5);
    EXPECT_EQ(div->renderRect().width, 610);
}

TEST_F(BlockRenderer, MarginsWiderThanTheBoxLeaveItZeroWide) {
    // 400 + 400 px of margins leave 600 - 800 = -200 for the box; the width stops at 0 rather than
    // going negative, and the pages stay consistent.
    auto book = html(
        "<div id=\"d\" style=\"margin-left: 400px; margin-right: 400px\"><p>text "
        "that has no room</p></div><p id=\"after\">after</p>");
    ASSERT_TRUE(book);
    EXPECT_EQ(byId(*book, "d")->renderRect().width, 0);
    EXPECT_EQ(CheckPageList(book->lines, book->pages, book->height), "");
}

TEST_F(BlockRenderer, FinalHeightHasPaddingsAndTheStepHasMargins) {
    auto book = html(
        "<p id=\"a\" style=\"padding: 5px 0; margin: 7px 0\">one line</p>"
        "<p id=\"b\" style=\"margin: 0\">next</p>");
    ASSERT_TRUE(book);
    const ldomRenderRect a = byId(*book, "a")->renderRect();
    const ldomRenderRect b = byId(*book, "b")->renderRect();
    // The text is formatted again at a's own width, so its height is the content height that a's
    // box holds.
    const FormattedText* text = buildFormattedText(byId(*book, "a"), a.width);
    ASSERT_TRUE(text);
    // 5 px of top padding and 5 px of bottom padding give the 10. The 7 px margins are not part of
    // the height; a's bottom margin alone separates b, which has no margins of its own.
    EXPECT_EQ(a.height, text->GetHeight() + 10);
    EXPECT_EQ(b.y, a.y + a.height + 7);
}

TEST_F(BlockRenderer, PageBreakAfterOnTheLastParagraphReachesTheSectionEnd) {
    auto book = html(
        "<div><p>one</p><p style=\"page-break-after: always\">two</p></div>"
        "<div><p>three</p></div>");
    ASSERT_TRUE(book);
    ASSERT_EQ(book->pages.count(), 2);
    EXPECT_EQ(book->lines[1].after(), PageSplitRule::Always);
    EXPECT_EQ(U8(PageTexts(book->document(), book->pages)[1]).find("three") != std::string::npos,
              true);
}

TEST_F(BlockRenderer, PageBreakBeforeOfTheFirstChildIsTheParents) {
    auto book = html("<p>one</p><div style=\"page-break-before: always\"><p>two</p></div>");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->pages.count(), 2);
    // The div gives no line of its own, so its break shows up as the before rule of "two", its
    // first child's line.
    EXPECT_EQ(book->lines[1].before(), PageSplitRule::Always);
}

TEST_F(BlockRenderer, FootnoteLinksAttachTheirNotesToTheLine) {
    const std::string fb2 =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><FictionBook "
        "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info><book-title>N"
        "</book-title></title-info></description><body><section><p>Text<a l:href=\"#n1\" "
        "type=\"note\">1</a> and a plain link<a l:href=\"#n1\">x</a>.</p></section></body>"
        "<body name=\"notes\"><section id=\"n1\"><p>The note.</p></section></body>"
        "</FictionBook>\n";
    auto book = LayOutBook(fb2, 600, 800);
    ASSERT_TRUE(book);
    // Both links sit in one paragraph that fits one line, so the count is of lines, not links. The
    // note's paragraph becomes one line flagged as a note body, and page 0 takes the note once.
    int linked = 0, noteLines = 0;
    for (const KsPageLine& line : book->lines) {
        if (line.flags & kPageLineHasLinks) ++linked;
        if (line.flags & kPageLineFootnoteBody) ++noteLines;
    }
    EXPECT_EQ(linked, 1);
    EXPECT_EQ(noteLines, 1);
    ASSERT_GE(book->pages.count(), 1);
    ASSERT_EQ(book->pages[0].footnotes.size(), 1u);
    EXPECT_EQ(CheckPageList(book->lines, book->pages, book->height), "");
}

TEST_F(BlockRenderer, TableRowsAreLinesAndCellsSpanTheirRows) {
    // The table is laid out in a width of 300. The tall cell spans two rows and wraps over several
    // lines; the last row has a colspan far beyond the table's columns.
    auto book = html(
        "<table id=\"t\"><tr><td id=\"tall\" rowspan=\"2\">a b c d e f g h i j k l m "
        "n o p q r s t u v w x y z a b c d e f g h</td><td id=\"c1\">1</td></tr>"
        "<tr><td id=\"c2\">2</td></tr><tr><td colspan=\"5000\" id=\"wide\">w</td>"
        "</tr></table>",
        "", 300, 800);
    ASSERT_TRUE(book);
    const ldomRenderRect tall = byId(*book, "tall")->renderRect();
    const ldomRenderRect row1 = byId(*book, "c1")->parent()->renderRect();
    const ldomRenderRect row2 = byId(*book, "c2")->parent()->renderRect();
    // The spanning cell reaches the bottom of its second row, allowing 4 px of slack.
    EXPECT_GE(tall.y + tall.height, row1.height + row2.height - 4);
    EXPECT_EQ(row2.y, row1.y + row1.height);
    // Three rows, three lines; the first stays with the next, the last with the one before.
    ASSERT_EQ(book->lines.size(), 3u);
    EXPECT_EQ(book->lines[0].after(), PageSplitRule::Avoid);
    EXPECT_EQ(book->lines[2].before(), PageSplitRule::Avoid);
    // A colspan beyond every column is capped: the cell is as wide as the table's inside.
    EXPECT_EQ(byId(*book, "wide")->parent()->renderRect().width,
              byId(*book, "t")->renderRect().width - 2);
}

// Forty paragraphs in one cell on 400 x 300 pages must be split inside the row; each page must
// also stay within the page height.
TEST_F(BlockRenderer, RowsTallerThanAPageBreakBetweenTheLinesOfTheirCells) {
    // Books that lay a chapter out in a table: one cell, or two side by side.
    for (const char* second : {"", "<td>a narrow second cell</td>"}) {
        std::string cell;
        for (int i = 0; i < 40; ++i)
            cell += "<p>Paragraph " + std::to_string(i) + " of a chapter laid out in a table.</p>";
        auto book =
            html("<table><tr><td>" + cell + "</td>" + second + "</tr></table>", "", 400, 300);
        ASSERT_TRUE(book);
        EXPECT_GT(book->pages.count(), 5) << second;
        EXPECT_EQ(CheckPageList(book->lines, book->pages, book->height), "") << second;
        for (const KsPageRecord& page : book->pages)
            EXPECT_LE(page.height, book->height) << second << " page " << page.index;
    }
}

TEST_F(BlockRenderer, NestingAtTheWritersDepthCapIsLaidOutAndDrawn) {
    std::string body;
    // 1200 nested divs; the text must still reach the pages, and drawing the whole tree into a
    // 32-bit buffer must finish.
    for (int i = 0; i < 1200; ++i)
        body += "<div>";
    body += "deep text";
    auto book = html(body);
    ASSERT_TRUE(book);
    const std::vector<std::string> words = PageWords(book->document(), book->pages);
    EXPECT_NE(std::find(words.begin(), words.end(), "deep"), words.end());
    KsColorDrawBuf buffer(600, 800, 32);
    DrawDocument(buffer, book->document().getRootNode(), 0, 0, 600, 800, 0, 0, nullptr, nullptr);
}

TEST_F(BlockRenderer, UnexpectedRenderMethodsAreBlocksAndTextNodesAreSkipped) {
    auto book = html("<div id=\"d\"><p id=\"p\">para</p></div>");
    ASSERT_TRUE(book);
    ldomNode* div = byId(*book, "d");
    ldomNode* p = byId(*book, "p");
    // Broken invariants: a render method no element gets, and a text child of a block.
    div->setRenderMethod(static_cast<RenderMethod>(4));
    p->setRenderMethod(RenderMethod::Block);
    KsPageContext context(nullptr, 800);
    KsBlockRenderer renderer(book->document());
    // The div comes back with a height of 0, and so does the paragraph under it.
    const int height = renderer.layoutBlockElement(context, div, 0, 0, 600);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(p->renderRect().height, 0);
    // A text node passed straight to layoutBlockElement is skipped and gives a height of 0.
    EXPECT_EQ(renderer.layoutBlockElement(context, p->firstChild(), 0, 0, 600), 0);
}

TEST_F(BlockRenderer, WordsOfTheBookStayInOrderOnThePages) {
    std::string body;
    for (int i = 0; i < 60; ++i)
        body += "<p>Paragraph " + std::to_string(i) +
                " with well-known words, a hyphen­ated one and a long sentence that wraps.</p>";
    body += "<ul><li>item</li></ul><pre>pre  text\nnext line</pre>";
    // Sixty paragraphs on 300 x 200 pages, followed by a list and preformatted text.
    auto book = html(body, "", 300, 200);
    ASSERT_TRUE(book);
    EXPECT_GT(book->pages.count(), 5);
    EXPECT_EQ(CheckPageList(book->lines, book->pages, book->height), "");
    const std::vector<std::string> expected = DocumentWords(book->document());
    const std::vector<std::string> actual = PageWords(book->document(), book->pages);
    // A ratio of 1.0 means every word of the document appears on the pages, in the document's
    // order.
    EXPECT_EQ(InOrderWordRatio(expected, actual), 1.0);
}

}  // namespace
