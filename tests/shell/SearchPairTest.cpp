/*
 * RunSearchButton turns one button press into at most one call of a view's search step and returns
 * a SearchOutcome. SearchOutcomeMessage turns that outcome into the text shown for the button. The
 * parameterized tests feed it a scripted step to check the call made and the message for each
 * button. The fixture tests drive a real KsDocView laid out into pages: stepping walks hits in
 * order, reports the end of the book once before wrapping, marks the hits on screen and starts
 * from the page shown.
 */
#include "shell/SearchPair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocument.h"
#include "engine/layout/FormattedText.h"
#include "engine/view/DocViewCommands.h"
#include "engine/view/KsDocView.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// A view's search step that answers from a script and records every call.
struct ScriptedSearch {
    std::vector<SearchStep> answers;  // one per call, in order; NotFound after the end
    std::vector<std::string> calls;

    // The returned lambda captures this, so the ScriptedSearch must outlive it. Each call logs
    // "text fwd|back case|nocase" and answers with the entry at its own call index.
    ViewSearchStep Function() {
        return [this](const string16& text, SearchDirection direction, SearchCase searchCase) {
            calls.push_back(U8(text) + (direction == SearchDirection::Forward ? " fwd" : " back") +
                            (searchCase == SearchCase::Sensitive ? " case" : " nocase"));
            // The first call gets answers[0]. A call past the end of the script gets NotFound.
            const size_t index = calls.size() - 1;
            return index < answers.size() ? answers[index] : SearchStep::NotFound;
        };
    }
};

// One press: the single answer the step will give, the outcome and call log expected, and the
// message, where "" means none is shown, as for Found and NotRun.
struct ButtonCase {
    const char* what;
    SearchButton button;
    const char* text;
    SearchCase searchCase;
    SearchStep answer;
    SearchOutcome outcome;
    std::vector<std::string> calls;
    const char* message;
};

class SearchButtonTest : public testing::TestWithParam<ButtonCase> {};

TEST_P(SearchButtonTest, TakesOneStep) {
    const ButtonCase& c = GetParam();
    // Only one answer is scripted, so any second call in a press would get NotFound and change the
    // outcome.
    ScriptedSearch search{{c.answer}, {}};
    const SearchOutcome outcome =
        RunSearchButton(c.button, U16(c.text), c.searchCase, search.Function());
    EXPECT_EQ(outcome, c.outcome) << c.what;
    EXPECT_EQ(search.calls, c.calls) << c.what;
    // The message depends on the button as well as the outcome: EndOfBook reads "end" for Next but
    // "beginning" for Previous.
    EXPECT_STREQ(SearchOutcomeMessage(outcome, c.button, U16(c.text)), c.message) << c.what;
}

const auto kCase = SearchCase::Sensitive;
const auto kNoCase = SearchCase::Insensitive;

// OK with empty text makes no call and returns NotRun. Next with empty text still calls the step
// and reports its refusal. Only Previous searches backwards, and otherwise the outcome follows the
// step's answer.
INSTANTIATE_TEST_SUITE_P(
    Buttons, SearchButtonTest,
    testing::Values(
        ButtonCase{"OK steps forwards", SearchButton::Ok, "rabbit", kNoCase, SearchStep::Found,
                   SearchOutcome::Found, {"rabbit fwd nocase"}, ""},
        ButtonCase{"OK with an empty text does nothing", SearchButton::Ok, "", kNoCase,
                   SearchStep::Found, SearchOutcome::NotRun, {}, ""},
        ButtonCase{"Next with an empty text is refused", SearchButton::Next, "", kNoCase,
                   SearchStep::Refused, SearchOutcome::Refused, {" fwd nocase"},
                   "Type a text to search for."},
        ButtonCase{"a text not in the book", SearchButton::Next, "zebra", kCase,
                   SearchStep::NotFound, SearchOutcome::NoMatches, {"zebra fwd case"},
                   "No matches found."},
        ButtonCase{"Next at the end of the book", SearchButton::Next, "Alice", kCase,
                   SearchStep::EndOfBook, SearchOutcome::EndOfBook, {"Alice fwd case"},
                   "Reached the end of the book; Next continues from the beginning."},
        ButtonCase{"Next after the end", SearchButton::Next, "Alice", kCase, SearchStep::Wrapped,
                   SearchOutcome::Wrapped, {"Alice fwd case"},
                   "Continued from the beginning of the book."},
        ButtonCase{"Previous at the start of the book", SearchButton::Previous, "Alice", kNoCase,
                   SearchStep::EndOfBook, SearchOutcome::EndOfBook, {"Alice back nocase"},
                   "Reached the beginning of the book; Previous continues from the end."}),
    [](const auto& p) { return TestCaseName(p.param.what); });

// The steps over the reader's own view, laid out into pages.
class SearchStepsOverTheView : public testing::Test {
protected:
    // The view-mode command toggles, as the scroll test below relies on, so it is sent only when
    // the view is not already in page mode. Render lays out the pages before they are counted;
    // more than 3 are needed for showPage(3).
    void SetUp() override {
        view_ = MakeRef<KsDocView>();
        view_->Resize(600, 800);
        // Page by page, as the window opens a book.
        if (view_->getViewMode() != KsViewMode::Pages) view_->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
        ASSERT_TRUE(
            view_->LoadDocument(U16((SourceDir() + "/samples/alice-chapter1.mobi").c_str())));
        view_->Render();
        ASSERT_GT(view_->pageTotal(), 3);
    }
    // Wires the real view's stepSearch in as the step, case-insensitive unless told otherwise.
    SearchOutcome Press(SearchButton button, const char* text,
                        SearchCase searchCase = SearchCase::Insensitive) {
        return RunSearchButton(button, U16(text), searchCase,
                               [this](const string16& t, SearchDirection d, SearchCase c) {
                                   return view_->stepSearch(t, d, c);
                               });
    }
    int Page() { return view_->currentPageIndex(); }
    // Returns searchAll's current index for "Alice", the hit that stepping last selected. It is
    // only meaningful after stepping "Alice".
    int Current() { return view_->searchAll(U16("Alice"), SearchCase::Insensitive).current; }

    // Before the view: its pages hold fonts, so it must go first.
    ScopedFontManager fonts_{AllShippedFonts()};
    // Declared after fonts_, so it is destroyed first.
    KsRef<KsDocView> view_;
};

// From page 0, count presses of Next visit hits 0 to count-1, each on its recorded page. The next
// press reports EndOfBook without moving, and the one after wraps to hit 0.
TEST_F(SearchStepsOverTheView, NextVisitsEveryHitInOrderThenWrapsAfterTellingTheEnd) {
    const SearchResults& results = view_->searchAll(U16("Alice"), SearchCase::Insensitive);
    const int count = static_cast<int>(results.hits.size());
    // More than 10 hits ensures several share a page, so the loop checks stepping within a page as
    // well as across pages.
    ASSERT_GT(count, 10);
    // Several hits share a page: each is visited, in order.
    ASSERT_TRUE(view_->showPage(0, Remember::No));
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(Press(SearchButton::Next, "Alice"), SearchOutcome::Found) << i;
        ASSERT_EQ(Current(), i);
        EXPECT_EQ(Page(), results.hits[static_cast<size_t>(i)].page) << i;
    }
    // The end is reported once, as its own outcome, before any wrap.
    EXPECT_EQ(Press(SearchButton::Next, "Alice"), SearchOutcome::EndOfBook);
    EXPECT_EQ(Current(), count - 1) << "the end moved the view";
    EXPECT_EQ(Press(SearchButton::Next, "Alice"), SearchOutcome::Wrapped);
    EXPECT_EQ(Current(), 0);
    // And back: before the first hit is the start of the book.
    EXPECT_EQ(Press(SearchButton::Previous, "Alice"), SearchOutcome::EndOfBook);
    EXPECT_EQ(Press(SearchButton::Previous, "Alice"), SearchOutcome::Wrapped);
    EXPECT_EQ(Current(), count - 1);
    EXPECT_EQ(Press(SearchButton::Previous, "Alice"), SearchOutcome::Found);
    EXPECT_EQ(Current(), count - 2);
}

// One Next for "the" puts a selection mark on every hit on screen. Exactly one of those marks
// carries MARK_CURRENT_HIT.
TEST_F(SearchStepsOverTheView, TheScreensHitsAreMarkedTheCurrentOneApart) {
    ASSERT_TRUE(view_->showPage(0, Remember::No));
    ASSERT_EQ(Press(SearchButton::Next, "the"), SearchOutcome::Found);
    const std::vector<ldomMarkedRange>& marks = view_->getSelectionMarks();
    // More than one mark, so the count below can tell the current hit apart from the rest.
    ASSERT_GT(marks.size(), 1u);
    int current = 0;
    for (const ldomMarkedRange& mark : marks)
        current += (mark.flags & MARK_CURRENT_HIT) != 0;
    EXPECT_EQ(current, 1);
}

// After showPage moves the view, the next step starts from the page shown rather than from the
// last hit. Next from page 3 stays on page 3, and Previous from page 1 stays on page 1.
TEST_F(SearchStepsOverTheView, ANewPlaceStartsFromTheScreen) {
    ASSERT_TRUE(view_->showPage(3, Remember::No));
    ASSERT_EQ(Press(SearchButton::Next, "Alice"), SearchOutcome::Found);
    EXPECT_EQ(Page(), 3);
    ASSERT_TRUE(view_->showPage(1, Remember::No));
    ASSERT_EQ(Press(SearchButton::Previous, "Alice"), SearchOutcome::Found);
    EXPECT_EQ(Page(), 1) << "backwards from the screen starts with its last hit";
}

// Text not in the book gives NoMatches in both directions and leaves the view on page 2. Empty
// text, text of only whitespace and control characters, and over-long text are refused.
TEST_F(SearchStepsOverTheView, AnUnknownWordFindsNothingAndStays) {
    ASSERT_TRUE(view_->showPage(2, Remember::No));
    EXPECT_EQ(Press(SearchButton::Next, "xylophonequark"), SearchOutcome::NoMatches);
    EXPECT_EQ(Press(SearchButton::Previous, "xylophonequark"), SearchOutcome::NoMatches);
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(Press(SearchButton::Ok, ""), SearchOutcome::NotRun);
    EXPECT_EQ(Press(SearchButton::Next, ""), SearchOutcome::Refused);
    EXPECT_EQ(Press(SearchButton::Next, " \t\x01"), SearchOutcome::Refused);
    // 1001 characters are refused while 1000 are searched, so the limit is 1000 inclusive.
    EXPECT_EQ(Press(SearchButton::Next, std::string(1001, 'a').c_str()), SearchOutcome::Refused);
    EXPECT_EQ(Press(SearchButton::Next, std::string(1000, 'a').c_str()), SearchOutcome::NoMatches);
}

// With case sensitivity on, the mixed-case spelling matches nothing; with it off, it finds the
// hits.
TEST_F(SearchStepsOverTheView, CaseSensitivityIsTheCheckBox) {
    EXPECT_EQ(Press(SearchButton::Next, "aLIcE", SearchCase::Sensitive), SearchOutcome::NoMatches);
    EXPECT_EQ(Press(SearchButton::Next, "aLIcE", SearchCase::Insensitive), SearchOutcome::Found);
}

// Runs once in page mode and once in scroll mode. Both showPage and goToSearchHit are given
// Remember::Yes, so historyBack returns from the hit to page 1.
TEST_F(SearchStepsOverTheView, AClickInTheListGoesToTheHitAndBackspaceReturns) {
    for (const bool pages : {true, false}) {
        SCOPED_TRACE(pages ? "pages" : "scroll");
        // The mode command toggles, so it is sent only when the current mode differs from the one
        // wanted.
        if ((view_->getViewMode() == KsViewMode::Pages) != pages)
            view_->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
        ASSERT_TRUE(view_->showPage(1, Remember::Yes));
        ASSERT_EQ(Press(SearchButton::Next, "Alice"), SearchOutcome::Found);
        const SearchResults& results = view_->searchAll(U16("Alice"), SearchCase::Insensitive);
        const int last = static_cast<int>(results.hits.size()) - 1;
        ASSERT_TRUE(view_->goToSearchHit(last, Remember::Yes));
        // In scroll mode the page reported may be one less than the hit's page, so the check
        // allows it.
        EXPECT_GE(Page(), results.hits[static_cast<size_t>(last)].page - (pages ? 0 : 1));
        ASSERT_TRUE(view_->historyBack());
        EXPECT_EQ(Page(), 1);
    }
}

}  // namespace
