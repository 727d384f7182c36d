// The contents panel's logic without a window: the entries of a book with nested sections and
// their pages, the entry marked for a page, titles on one line, and a chosen entry reached with
// the place left in the history.
#include "shell/ContentsList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/view/DocViewCommands.h"
#include "shell/CPagorelDoc.h"
#include "shell/DocViewDriver.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Turns start pages into level-1 entries named "Entry"; a page of -1 makes an entry without a
// place, as the cases below use it.
std::vector<ContentsItem> Pages(const std::vector<int>& pages) {
    std::vector<ContentsItem> items;
    for (const int page : pages)
        items.push_back({1, "Entry", page});
    return items;
}

// One case for ContentsEntryForScreen holds the entries' start pages and the pages on screen. It
// also holds the index the reader chose and the index expected to be marked, each -1 for none,
// plus a description shown through SCOPED_TRACE.
struct ScreenCase {
    std::vector<int> entryPages;
    ScreenPages screen;
    int preferred;
    int expected;
    const char* what;
};

// A page mode screen of one page, of two side by side, and a scroll mode screen.
ScreenPages Page(int page) {
    // ScreenPages holds the first and last page shown and whether the view is in page mode; a
    // single page is both first and last.
    return {page, page, true};
}
ScreenPages Spread(int left) {
    return {left, left + 1, true};
}
ScreenPages Scrolled(int top, int bottom) {
    return {top, bottom, false};
}

// Take {2, 5, 9} at page 7: entries start on 2 and 5 at or before it, so the later one, index 1,
// is marked. Of two entries on page 5 the later, index 2, wins unless the reader chose index 1,
// which stays marked only while its start page is on screen. In a spread the right page counts, so
// Spread(8) shows 8 and 9 and marks the entry on 9. The last case's last page 3 lies below its
// first page 5 and is treated as 5.
const ScreenCase kScreenCases[] = {
    {{}, Page(3), -1, -1, "a book without contents marks nothing"},
    {{2, 5, 9}, Page(0), -1, -1, "before the first entry nothing is marked"},
    {{2, 5, 9}, Page(2), -1, 0, "the page an entry starts on"},
    {{2, 5, 9}, Page(7), -1, 1, "a page inside an entry"},
    {{2, 5, 9}, Page(40), -1, 2, "past the last entry: the last one"},
    {{2, 5, 5, 9}, Page(6), -1, 2, "of two entries starting on one page, the later one"},
    {{2, 5, 5, 9}, Page(5), 1, 1, "the entry the reader chose, while it starts on the page"},
    {{2, 5, 5, 9}, Page(6), 1, 2, "the chosen entry no more, once the page is past its start"},
    {{2, 5, 5, 9}, Page(5), 7, 2, "a chosen index out of range is ignored"},
    {{2, -1, 5}, Page(4), -1, 0, "entries without a place are never marked"},
    {{2, -1, 5}, Page(4), 1, 0, "not even when chosen"},
    {{6, 2, 9}, Page(7), -1, 0, "contents that go back: the entry nearest before the page"},
    {{2, 5, 9}, Spread(8), -1, 2, "two pages side by side: an entry starting on the right one"},
    {{2, 5, 9}, Spread(4), 1, 1, "two pages: the chosen entry on the right one stays marked"},
    {{2, 5, 9}, Spread(1), -1, 0, "two pages: the first entry on the right one"},
    {{2, 5, 9}, Scrolled(7, 9), -1, 1, "scrolling: the entry of the page at the top"},
    {{2, 5, 9}, Scrolled(7, 9), 2, 2, "scrolling: a chosen entry further down the screen"},
    {{2, 5, 9}, Scrolled(7, 8), 2, 1, "scrolling: a chosen entry below the screen is not"},
    {{2, 5, 9}, {5, 3, true}, -1, 1, "a last page before the first counts as the first"},
};

TEST(ContentsList, TheEntryMarkedForAScreen) {
    for (const ScreenCase& c : kScreenCases) {
        SCOPED_TRACE(c.what);
        // The preferred index is always passed here; the book test below also calls the
        // two-argument form.
        EXPECT_EQ(ContentsEntryForScreen(Pages(c.entryPages), c.screen, c.preferred), c.expected);
    }
}

TEST(ContentsList, TitlesOnOneLine) {
    EXPECT_EQ(ContentsTitleLine("Chapter I"), "Chapter I");
    // Newlines and tabs become single blanks, an empty or all-blank title becomes "Untitled", and
    // multi-byte UTF-8 passes through unchanged.
    EXPECT_EQ(ContentsTitleLine("Chapter\nI\tThe Pool"), "Chapter I The Pool");
    EXPECT_EQ(ContentsTitleLine(""), "Untitled");
    EXPECT_EQ(ContentsTitleLine(" \n "), "Untitled");
    EXPECT_EQ(ContentsTitleLine("\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0"),
              "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0");
}

// A FictionBook with a part of two chapters and a last chapter, each long enough for pages of
// its own.
std::string BookWithSections() {
    std::string text;
    // Forty long paragraphs per section make it long enough that the next section starts on a
    // later page at 600 by 500.
    for (int i = 0; i < 40; ++i)
        text +=
            "<p>Alice was beginning to get very tired of sitting by her sister on the bank.</p>";
    // Wraps inner content in a section with a titled paragraph; nesting two calls gives "Part One"
    // its two level-2 chapters.
    const auto section = [&](const std::string& title, const std::string& inner) {
        return "<section><title><p>" + title + "</p></title>" + inner + "</section>";
    };
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><body>" +
           section("Part One", section("Chapter One", text) + section("Chapter Two", text)) +
           section("Chapter Three", text) + "</body></FictionBook>";
}

class ContentsListBook : public testing::Test {
protected:
    // Members are built in declaration order and destroyed in reverse, so the fonts exist before
    // the document that lays out with them and outlive it.
    ScopedFontManager fonts_{AllShippedFonts()};
    TempDir dir_;
    CPagorelDoc document_;

    void Open(KsViewMode mode) {
        const std::string book = dir_.file("sections.fb2");
        ASSERT_TRUE(WriteFileBytes(book, BookWithSections()));
        // An ASSERT inside this void helper only returns from Open, so callers must not rely on it
        // stopping the test.
        ASSERT_EQ(document_.OnOpenDocument(book, 600, 500, mode), CPagorelDoc::OpenResult::Opened);
    }
};

TEST_F(ContentsListBook, ListsNestedSectionsWithTheirPages) {
    Open(KsViewMode::Pages);
    const std::vector<ContentsItem> items = ContentsItemsOf(document_.GetDocView());
    ASSERT_EQ(items.size(), 4u);
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "Part One"}, {2, "Chapter One"}, {2, "Chapter Two"}, {1, "Chapter Three"}};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].level, expected[i].first) << i;
        EXPECT_EQ(items[i].title, expected[i].second) << i;
    }
    // Part One has no text of its own before Chapter One, so both entries start on the same page.
    EXPECT_EQ(items[0].page, items[1].page);
    EXPECT_GT(items[2].page, items[1].page);
    EXPECT_GT(items[3].page, items[2].page);
    EXPECT_LT(items[3].page, document_.GetDocView().pageTotal());
}

TEST_F(ContentsListBook, AChosenEntryIsReachedAndBackspaceReturns) {
    for (const KsViewMode mode : {KsViewMode::Pages, KsViewMode::Scroll}) {
        SCOPED_TRACE(mode == KsViewMode::Pages ? "pages" : "scroll");
        Open(mode);
        const std::vector<ContentsItem> items = ContentsItemsOf(document_.GetDocView());
        ASSERT_EQ(items.size(), 4u);
        DocViewDriver driver(document_.GetDocView());
        // Moving to the end first puts the view far from entry 2, so both the jump to the entry
        // and the way back through the history are visible.
        driver.DoCommand(DCMD_TO_END, 0);
        const int end = driver.PageIndex();
        ASSERT_GT(end, items[2].page);
        ASSERT_TRUE(driver.GoToContentsEntry(2));
        // The screen shows the entry's page (with two side by side, perhaps on the right).
        const ScreenPages screen = driver.ShownPages();
        EXPECT_LE(screen.first, items[2].page);
        EXPECT_GE(screen.last, items[2].page);
        EXPECT_EQ(ContentsEntryForScreen(items, screen, 2), 2);
        EXPECT_EQ(ContentsEntryForScreen(items, screen), 2);
        // The jump left the end position in the history, so going back lands on the end page
        // again.
        driver.HistoryBack();
        EXPECT_EQ(driver.PageIndex(), end);
        // Indexes 4 and -1 lie outside the four entries; they return false and leave the view
        // where it was.
        EXPECT_FALSE(driver.GoToContentsEntry(4));
        EXPECT_FALSE(driver.GoToContentsEntry(-1));
        EXPECT_EQ(driver.PageIndex(), end);
    }
}

TEST_F(ContentsListBook, ASectionWithoutATitleIsNamedByItsFirstParagraph) {
    const std::string book = dir_.file("untitled.fb2");
    // Three 30-character words make a paragraph too long for a title, so only the first word is
    // kept, followed by "...". The first section's paragraph is trimmed of its blanks, and a
    // section holding only an empty line is named "Untitled".
    const std::string longLine(30, 'x');
    ASSERT_TRUE(WriteFileBytes(
        book,
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><body>"
        "<section><p>  Down The Rabbit-Hole </p><p>Alice was beginning.</p></section>"
        "<section><p>" +
            longLine + " " + longLine + " " + longLine +
            "</p></section>"
            "<section><empty-line/></section>"
            "</body></FictionBook>"));
    ASSERT_EQ(document_.OnOpenDocument(book, 600, 500, KsViewMode::Pages),
              CPagorelDoc::OpenResult::Opened);
    const std::vector<ContentsItem> items = ContentsItemsOf(document_.GetDocView());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].title, "Down The Rabbit-Hole");
    EXPECT_EQ(items[1].title, longLine + "...");
    EXPECT_EQ(items[2].title, "Untitled");
}

TEST_F(ContentsListBook, ABookWithoutSectionsHasNoEntries) {
    const std::string book = dir_.file("plain.txt");
    // A plain text file has no sections, so the list is empty and even entry 0 cannot be reached.
    ASSERT_TRUE(WriteFileBytes(book, "Just a line of text.\n"));
    ASSERT_EQ(document_.OnOpenDocument(book, 600, 500, KsViewMode::Pages),
              CPagorelDoc::OpenResult::Opened);
    EXPECT_TRUE(ContentsItemsOf(document_.GetDocView()).empty());
    EXPECT_FALSE(DocViewDriver(document_.GetDocView()).GoToContentsEntry(0));
}

}  // namespace
