// The reader's highlights: kept as document positions, so a new layout (font step, size, settings,
// view mode) moves their marks with the text; drawn under the text on day and night pages.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/TnPropContainer.h"
#include "engine/dom/ldomDocument.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/view/DocViewCommands.h"
#include "engine/view/HighlightExport.h"
#include "engine/view/KsDocView.h"
#include "engine/view/ViewSettingsKeys.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/Golden.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds an FB2 book: a section titled "One", then `opening` as raw markup, then `paragraphs`
// generated paragraphs whose first word is "Word" plus the zero-based index. With no opening,
// textOf(n) finds the paragraph that begins "Word" + (n - 1). For example, textOf(60) is "Word59
// begins a paragraph…".
std::string Book(int paragraphs, const std::string& opening = "") {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description>"
        "<title-info><book-title>Marks</book-title><lang>en</lang></title-info></description>"
        "<body><section><title><p>One</p></title>" + opening;
    for (int i = 0; i < paragraphs; ++i)
        text += "<p>Word" + std::to_string(i) +
                " begins a paragraph with words enough to take a few lines of the page.</p>";
    return text + "</section></body></FictionBook>\n";
}

// Makes a highlight as it is kept outside the view: only the id, the start and end path strings
// and Blue are set. The quote, note and context stay default, so setHighlights has only the paths
// to resolve.
TextHighlight Stored(uint32_t id, const string16& start, const string16& end) {
    TextHighlight highlight;
    highlight.id = id;
    highlight.start = start;
    highlight.end = end;
    highlight.colour = HighlightColour::Blue;
    return highlight;
}

class DocViewHighlights : public testing::Test {
protected:
    ScopedFontManager fonts_{AllShippedFonts()};
    KsRef<KsDocView> view_ = MakeRef<KsDocView>();

    // Every test starts on the 120-paragraph book, so textOf can reach paragraphs up to 120.
    void SetUp() override { open(Book(120)); }

    // The bytes are loaded first, then the view is sized and put in page mode.
    // DCMD_SWITCH_VIEW_MODE toggles the mode, so it is sent only when the current mode differs.
    void open(const std::string& bytes) {
        ASSERT_TRUE(view_->openStream(CreateMemoryStream(
            bytes.data(), static_cast<ks_pos_t>(bytes.size()), MemoryCopy::Copy)));
        view_->Resize(600, 800);
        if (view_->getViewMode() != KsViewMode::Pages) view_->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
    }

    // Characters [from, to) of paragraph `paragraph` (1-based, the title's p not counted).
    ldomXRange textOf(int paragraph, int from, int to) {
        const std::string path =
            "/FictionBook/body[1]/section[1]/p[" + std::to_string(paragraph) + "]";
        // A path that names no element, or an element with no children, gives a null ldomXRange.
        // addHighlight refuses such a range with id 0.
        ldomNode* element = ldomPosition::fromString(view_->getDocument(), U16(path.c_str())).getNode();
        if (!element || element->childCount() == 0) return ldomXRange();
        // Only the element's first child is used, and the offsets count characters of that node.
        // So from and to must stay inside the paragraph's leading text.
        ldomNode* text = element->childAt(0);
        return ldomXRange(ldomPosition(text, from), ldomPosition(text, to));
    }

    bool apply(const char* key, const char* value) {
        // Writes one setting into a fresh container and returns applySettings' result, so a
        // refused value shows up as false.
        KsRef<TnPropContainer> changes = CreatePropContainer();
        changes->writeText(key, value);
        return view_->applySettings(*changes);
    }

    // Pixels of exactly `colour` on the screen the view shows.
    int pixelsOf(uint32_t colour) {
        KsPageImageRef image = view_->getScreenImage(0);
        // Returns -1 when there is no screen image. Both EXPECT_GT(…, 200) and EXPECT_EQ(…, 0)
        // then fail instead of passing.
        if (!image) return -1;
        const KsDrawBuf& buffer = image->buffer();
        int count = 0;
        for (int y = 0; y < buffer.GetHeight(); ++y)
            for (int x = 0; x < buffer.GetWidth(); ++x)
                if ((buffer.GetPixel(x, y) & 0xFFFFFF) == colour) ++count;
        return count;
    }

    // The highlight's first mark begins where the caret of its start lies now.
    void expectMarkAtStart(uint32_t id) {
        const TextHighlight* highlight = view_->findHighlight(id);
        ASSERT_NE(highlight, nullptr);
        const ldomXRange range = view_->highlightRange(*highlight);
        ASSERT_TRUE(range.isValid());
        int y = 0;
        // positionToY turns the range start into a document y. Matching it against the first
        // mark's start.y shows the marks were rebuilt for the current layout rather than left over
        // from an earlier one.
        ASSERT_TRUE(view_->positionToY(range.getStart(), y));
        ASSERT_FALSE(view_->getHighlightMarks().empty());
        EXPECT_EQ(view_->getHighlightMarks()[0].start.y, y);
    }
};

// These are the exact fill colours that pixelsOf counts. Blue and Yellow are used on ordinary
// pages, and night yellow once PROP_DISPLAY_INVERSE is on.
constexpr uint32_t kDayYellow = 0xFFF0A0;
constexpr uint32_t kDayBlue = 0xC0DCFF;
constexpr uint32_t kNightYellow = 0x5C5000;

TEST_F(DocViewHighlights, PositionsHoldAcrossEveryNewLayout) {
    // Paragraph 60 reads "Word59 begins…". Characters 6 to 30 skip the six characters of "Word59"
    // and take 24: " begins a paragraph with".
    const ldomXRange words = textOf(60, 6, 30);
    const uint32_t id = view_->addHighlight(words, HighlightColour::Yellow, U16("a note"));
    ASSERT_NE(id, 0u);
    // A copy of the record is taken before any relayout. Each change must leave the stored record
    // equal to this copy, paths included, because highlights are kept as document positions.
    const TextHighlight kept = *view_->findHighlight(id);
    const std::string quote = U8(words.getRangeText());
    ASSERT_EQ(quote, " begins a paragraph with");

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // Each entry forces a new layout. The two view-mode entries toggle to scroll mode and back
    // again.
    const Change changes[] = {
        {"font step up", [&] { view_->doCommand(DCMD_FONT_UP, 1); }},
        {"font step down", [&] { view_->doCommand(DCMD_FONT_DOWN, 1); }},
        {"a new window size", [&] { view_->Resize(420, 560); }},
        {"wider margins", [&] { EXPECT_TRUE(apply(PROP_PAGE_MARGIN_LEFT, "80")); }},
        {"line spacing", [&] { EXPECT_TRUE(apply(PROP_INTERLINE_SPACE, "160")); }},
        {"another face", [&] { EXPECT_TRUE(apply(PROP_FONT_FACE, "Liberation Serif")); }},
        {"no hyphenation", [&] { EXPECT_TRUE(apply(PROP_HYPHENATION_ENABLED, "0")); }},
        {"scroll mode", [&] { view_->doCommand(DCMD_SWITCH_VIEW_MODE, 0); }},
        {"pages again", [&] { view_->doCommand(DCMD_SWITCH_VIEW_MODE, 0); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        // Going to the highlight first puts its start on the shown screen. More than 200 yellow
        // pixels then shows it is drawn there.
        EXPECT_TRUE(view_->goToHighlight(id));
        ASSERT_EQ(view_->getHighlights().size(), 1u);
        EXPECT_EQ(view_->getHighlights()[0], kept);
        EXPECT_EQ(U8(view_->highlightRange(kept).getRangeText()), quote);
        expectMarkAtStart(id);
        EXPECT_GT(pixelsOf(kDayYellow), 200);
    }
}

TEST_F(DocViewHighlights, DrawnUnderTheTextOnNightPagesInItsColour) {
    const uint32_t id = view_->addHighlight(textOf(3, 0, 40), HighlightColour::Blue);
    ASSERT_TRUE(view_->goToHighlight(id));
    EXPECT_GT(pixelsOf(kDayBlue), 200);
    EXPECT_EQ(pixelsOf(kDayYellow), 0);
    ASSERT_TRUE(view_->setHighlightColour(id, HighlightColour::Yellow));
    EXPECT_GT(pixelsOf(kDayYellow), 200);
    // Inverse display must replace the day colour completely: no pixel of day yellow may remain,
    // and night yellow must appear.
    EXPECT_TRUE(apply(PROP_DISPLAY_INVERSE, "1"));
    EXPECT_EQ(pixelsOf(kDayYellow), 0);
    EXPECT_GT(pixelsOf(kNightYellow), 200);
    // The first removal succeeds and redraws without the colour. A second removal of the same id
    // returns false.
    ASSERT_TRUE(view_->removeHighlight(id));
    EXPECT_EQ(pixelsOf(kNightYellow), 0);
    EXPECT_FALSE(view_->removeHighlight(id));
}

TEST_F(DocViewHighlights, ListedInReadingOrderAndBoundedInput) {
    // The highlights are added in the order late, early, then middle. The list must still come out
    // in reading order, not in the order they were added.
    const uint32_t late = view_->addHighlight(textOf(50, 0, 5), HighlightColour::Green);
    const uint32_t early = view_->addHighlight(textOf(5, 0, 5), HighlightColour::Pink);
    // Ends given backwards are put in order; an empty range is refused.
    const ldomXRange forward = textOf(20, 2, 9);
    // The ends are passed reversed. The stored highlight is put in order, so its text is
    // characters 2 to 9 of "Word19 begins", which is "rd19 be".
    const uint32_t middle = view_->addHighlight(
        ldomXRange(forward.getEnd(), forward.getStart()), HighlightColour::Yellow);
    // An empty range (from equals to) and a null range are both refused with id 0.
    EXPECT_EQ(view_->addHighlight(textOf(7, 4, 4), HighlightColour::Yellow), 0u);
    EXPECT_EQ(view_->addHighlight(ldomXRange(), HighlightColour::Yellow), 0u);
    ASSERT_EQ(view_->getHighlights().size(), 3u);
    EXPECT_EQ(view_->getHighlights()[0].id, early);
    EXPECT_EQ(view_->getHighlights()[1].id, middle);
    EXPECT_EQ(view_->getHighlights()[2].id, late);
    EXPECT_EQ(U8(view_->highlightRange(view_->getHighlights()[1]).getRangeText()), "rd19 be");

    // A note is cut at its longest length.
    string16 longNote;
    // The note is 50 characters over the limit. setHighlightNote still succeeds, but it keeps only
    // kMaxHighlightNoteChars characters.
    for (int i = 0; i < kMaxHighlightNoteChars + 50; ++i) longNote += U16("x");
    ASSERT_TRUE(view_->setHighlightNote(early, longNote));
    EXPECT_EQ(view_->findHighlight(early)->note.Length(), kMaxHighlightNoteChars);

    // Stored highlights whose positions do not hold stay listed, after the others, undrawn.
    std::vector<TextHighlight> stored = view_->getHighlights();
    // After the insert the list is [9, early, middle, late], so stored[2] is middle. Id 10 is
    // middle's range with its ends swapped. setHighlights lists the resolvable highlights first,
    // then 9 and 10 with null ranges.
    stored.insert(stored.begin(), Stored(9, U16("/FictionBook/body[1]/nothing[4]"),
                                         U16("/FictionBook/body[1]/nothing[5]")));
    // A range that ends before it starts is not drawn either.
    stored.push_back(Stored(10, stored[2].end, stored[2].start));
    view_->setHighlights(stored);
    ASSERT_EQ(view_->getHighlights().size(), 5u);
    EXPECT_EQ(view_->getHighlights()[0].id, early);
    EXPECT_EQ(view_->getHighlights()[3].id, 9u);
    EXPECT_EQ(view_->getHighlights()[4].id, 10u);
    EXPECT_TRUE(view_->highlightRange(view_->getHighlights()[3]).isNull());
    EXPECT_TRUE(view_->highlightRange(view_->getHighlights()[4]).isNull());
}

TEST_F(DocViewHighlights, TheMostHighlightsOfABookAndOneMoreRefused) {
    // This gives five more highlights than the cap, all over the same words but with distinct ids.
    // setHighlights keeps exactly the cap, and addHighlight then refuses any further one with 0.
    std::vector<TextHighlight> many(kMaxHighlightsPerBook + 5);
    const ldomXRange range = textOf(2, 0, 4);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = Stored(static_cast<uint32_t>(i + 1), range.getStart().toString(),
                         range.getEnd().toString());
    view_->setHighlights(many);
    EXPECT_EQ(view_->getHighlights().size(), static_cast<size_t>(kMaxHighlightsPerBook));
    EXPECT_EQ(view_->addHighlight(textOf(3, 0, 4), HighlightColour::Yellow), 0u);
}

TEST_F(DocViewHighlights, GoingThereShowsItsStart) {
    // Moving to page 1 first means goToHighlight must actually turn the page. The highlight's
    // start y must then fall within the current page: page.start <= y < page.start + height.
    view_->doCommand(DCMD_TO_PAGE, 1);
    const uint32_t id = view_->addHighlight(textOf(90, 0, 30), HighlightColour::Yellow);
    ASSERT_TRUE(view_->goToHighlight(id));
    int y = 0;
    ASSERT_TRUE(view_->positionToY(view_->highlightRange(*view_->findHighlight(id)).getStart(), y));
    const KsPageRecord& page = view_->getPageList()[view_->currentPageIndex()];
    EXPECT_GE(y, page.start);
    EXPECT_LT(y, page.start + page.height);
    // An id not in the list cannot be shown. A point off the screen hits no highlight, so
    // highlightAt returns 0.
    EXPECT_FALSE(view_->goToHighlight(id + 1));
    EXPECT_EQ(view_->highlightAt(KsPoint{-5, -5}), 0u);
}

TEST_F(DocViewHighlights, FoundAgainByTheQuoteWhenTheBookChanged) {
    // Paragraph 40 begins "Word39 begins". A quote at the start of a paragraph has empty "before"
    // text, and "after" runs on into the same paragraph.
    const uint32_t repeated = view_->addHighlight(textOf(40, 0, 13), HighlightColour::Green);
    // Offset 64 of paragraph 70 is the "o" of "of the page.". The quote crosses into paragraph 71,
    // and the paragraph break shows as "\n".
    const uint32_t spanning = view_->addHighlight(
        ldomXRange(textOf(70, 64, 65).getStart(), textOf(71, 0, 6).getEnd()),
        HighlightColour::Pink);
    ASSERT_NE(repeated, 0u);
    ASSERT_NE(spanning, 0u);
    std::vector<TextHighlight> stored = view_->getHighlights();
    EXPECT_EQ(U8(stored[0].quote), "Word39 begins");
    EXPECT_EQ(U8(stored[0].before), "");
    EXPECT_EQ(U8(stored[0].after), " a paragraph with words enough to take a");
    EXPECT_EQ(U8(stored[1].quote), "of the page.\nWord70");
    // A quote that the new text no longer holds.
    TextHighlight gone = stored[0];
    gone.id = 3;
    gone.quote = U16("words that were cut");
    gone.start = U16("/FictionBook/body[1]/section[1]/p[999]/text()");
    stored.push_back(gone);

    // New paragraphs before: every path now names other text.
    open(Book(120, "<p>A preface.</p><p>Word39 begins a preface line too.</p><p>More.</p>"));
    view_->setHighlights(stored);
    ASSERT_EQ(view_->getHighlights().size(), 3u);
    const TextHighlight& first = view_->getHighlights()[0];
    EXPECT_FALSE(first.lost);
    EXPECT_NE(first.start, stored[0].start);
    const ldomXRange found = view_->highlightRange(first);
    EXPECT_EQ(U8(found.getRangeText()), "Word39 begins");
    // The words after it chose the paragraph, not the preface line of the same start.
    EXPECT_EQ(U8(found.getStart().toString()), U8(textOf(43, 0, 1).getStart().toString()));
    EXPECT_EQ(U8(view_->highlightRange(view_->getHighlights()[1]).getRangeText()),
              "of the page.\nWord70");
    // A highlight that cannot be found stays in the list, marked lost. It keeps its quote and has
    // a null range.
    EXPECT_TRUE(view_->getHighlights()[2].lost);
    EXPECT_EQ(U8(view_->getHighlights()[2].quote), "words that were cut");
    EXPECT_TRUE(view_->highlightRange(view_->getHighlights()[2]).isNull());
}

TEST_F(DocViewHighlights, ExportedAsMarkdownAndJson) {
    // The first note holds quotes and a line break, so the export must escape or keep them. The
    // second highlight spans paragraphs 30 and 31. A third, lost highlight with an empty start
    // path is added before exporting.
    const uint32_t first = view_->addHighlight(textOf(2, 0, 17), HighlightColour::Green,
                                               U16("A note \"quoted\"\nover two lines"));
    (void)view_->addHighlight(ldomXRange(textOf(30, 60, 61).getStart(), textOf(31, 0, 6).getEnd()),
                              HighlightColour::Pink);
    ASSERT_NE(first, 0u);
    std::vector<TextHighlight> kept = view_->getHighlights();
    TextHighlight lost = kept[0];
    lost.id = 5;
    lost.start = string16();
    lost.quote = U16("a quote the book lost");
    kept.push_back(lost);
    view_->setHighlights(kept);
    const std::vector<ExportedHighlight> list = CollectExportedHighlights(*view_);
    ASSERT_EQ(list.size(), 3u);
    // The first highlight lies on page 0, and the spanning one on a later page under the chapter
    // title "One". Both export texts must then match the golden files byte for byte.
    EXPECT_EQ(list[0].page, 0);
    EXPECT_GT(list[1].page, 0);
    EXPECT_EQ(U8(list[1].chapter), "One");
    EXPECT_TRUE(MatchesGolden(HighlightsMarkdown(U16("Marks"), U16("Ann Author"), list),
                              SourceDir() + "/tests/view/data/highlights-export.md"));
    EXPECT_TRUE(MatchesGolden(HighlightsJson(U16("Marks"), U16("Ann Author"), list),
                              SourceDir() + "/tests/view/data/highlights-export.json"));
}

TEST(TextHighlight, TextsAreCleanedAndCut) {
    TextHighlight highlight;
    // The literal is split after \x01 so the hex escape does not take in the "b". The control
    // character and the tab become spaces, while the newline is kept.
    highlight.quote = U16("a\x01" "b\tc\nd");
    string16 longText;
    for (int i = 0; i < 5000; ++i) longText += U16("y");
    highlight.note = longText;
    highlight.before = longText;
    CleanHighlightTexts(highlight);
    EXPECT_EQ(U8(highlight.quote), "a b c\nd");
    // A note longer than the limit is cut to kMaxHighlightNoteChars. The "before" context is cut
    // to kHighlightContextChars.
    EXPECT_EQ(highlight.note.Length(), kMaxHighlightNoteChars);
    EXPECT_EQ(highlight.before.Length(), kHighlightContextChars);
}

}  // namespace
