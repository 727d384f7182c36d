// quillet-cli highlights: the highlights the reading history keeps for a book, as Markdown or
// JSON, found again by their quotes after the book's file changed.
#include <gtest/gtest.h>

#include <string>

#include "engine/dom/ldomDocument.h"
#include "engine/view/KsDocView.h"
#include "shell/ReadingHistoryFile.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds an FB2 book whose section holds a title, the given opening markup, and thirty numbered
// paragraphs. Any opening paragraph shifts the index of every later paragraph by one.
std::string Book(const std::string& opening) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description>"
        "<title-info><book-title>Kept</book-title><author><first-name>Ann</first-name>"
        "<last-name>Author</last-name></author></title-info></description><body><section>"
        "<title><p>First</p></title>" + opening;
    // Thirty paragraphs fill more than one page of the 600x800 view. The expected Markdown places
    // the highlight on page 3.
    for (int i = 0; i < 30; ++i)
        text += "<p>Line" + std::to_string(i) + " of a paragraph that fills the page.</p>";
    return text + "</section></body></FictionBook>\n";
}

TEST(HighlightsCommand, PrintsTheHistorysHighlightsEvenAfterTheBookChanged) {
    // The in-process view needs fonts to lay out the book before the highlight and its page are
    // recorded.
    ScopedFontManager fonts{AllShippedFonts()};
    TempDir dir;
    const std::string book = dir.file("kept.fb2");
    ASSERT_TRUE(WriteFileBytes(book, Book("")));
    {
        KsRef<KsDocView> view = MakeRef<KsDocView>();
        view->Resize(600, 800);
        ASSERT_TRUE(view->LoadDocument(U16(book.c_str())));
        // Path indexes count from 1 and the title's paragraph is not a direct child of the
        // section, so p[5] is the paragraph starting "Line4".
        ldomNode* paragraph =
            ldomPosition::fromString(view->getDocument(), U16("/FictionBook/body/section/p[5]"))
                .getNode();
        ASSERT_NE(paragraph, nullptr);
        // Offsets 0 to 16 of the paragraph's first text node select 16 characters: "Line4 of a
        // parag".
        const ldomXRange range(ldomPosition(paragraph->childAt(0), 0),
                               ldomPosition(paragraph->childAt(0), 16));
        ASSERT_NE(view->addHighlight(range, HighlightColour::Blue, U16("my \"note\"")), 0u);
        std::string problem;
        // The history is saved under dir/state/quillet/reading-history. The command finds it
        // because XDG_STATE_HOME is set to dir/state for that run.
        ASSERT_TRUE(ReadingHistoryFile(dir.file("state/quillet/reading-history"))
                        .Save(view->getFileHist(), problem))
            << problem;
    }
    const std::string cli = "XDG_STATE_HOME=" + ShellQuote(dir.file("state")) + " " +
                            ShellQuote(CliPath()) + " highlights " + ShellQuote(book);
    std::string markdown;
    ASSERT_EQ(RunCommand(cli, &markdown), 0) << markdown;
    EXPECT_EQ(markdown,
              "# Kept\n\nAnn Author\n\n> Line4 of a parag\n\nNote: my \"note\"\n\n*First, page "
              "3*\n\n");
    std::string json;
    ASSERT_EQ(RunCommand(cli + " --json", &json), 0) << json;
    // In the JSON output, the quotes inside the note appear escaped with backslashes.
    EXPECT_NE(json.find("\"quote\": \"Line4 of a parag\", \"note\": \"my \\\"note\\\"\", "
                        "\"colour\": \"blue\""),
              std::string::npos)
        << json;

    // A new first paragraph: the path of the highlight names other text now.
    ASSERT_TRUE(WriteFileBytes(book, Book("<p>A new opening.</p>")));
    // With the new opening, p[5] now holds Line3. Yet the command still prints the Line4 quote and
    // never reports it lost, so the highlight is found by its quote rather than its path.
    ASSERT_EQ(RunCommand(cli, &markdown), 0) << markdown;
    EXPECT_NE(markdown.find("> Line4 of a parag\n"), std::string::npos) << markdown;
    EXPECT_EQ(markdown.find("lost"), std::string::npos) << markdown;
}

}  // namespace
