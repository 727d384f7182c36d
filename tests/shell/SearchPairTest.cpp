#include "shell/SearchPair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocument.h"
#include "engine/view/KsDocView.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// A view search that answers from a script and records every call.
struct ScriptedSearch {
    std::vector<bool> answers;  // one per call, in order; false after the end
    std::vector<std::string> calls;

    ViewTextSearch Function() {
        return [this](const string16& text, SearchOrigin origin, SearchDirection direction,
                      SearchCase searchCase) {
            calls.push_back(U8(text) + " " + std::to_string(static_cast<int>(origin)) +
                            (direction == SearchDirection::Forward ? " fwd" : " back") +
                            (searchCase == SearchCase::Sensitive ? " case" : " nocase"));
            const size_t index = calls.size() - 1;
            return index < answers.size() && answers[index];
        };
    }
};

struct PairCase {
    const char* what;
    SearchButton button;
    const char* text;
    SearchCase searchCase;
    std::vector<bool> answers;
    SearchOutcome outcome;
    std::vector<std::string> calls;
};

class SearchPairTest : public testing::TestWithParam<PairCase> {};

TEST_P(SearchPairTest, RunsThePair) {
    const PairCase& c = GetParam();
    ScriptedSearch search{c.answers, {}};
    EXPECT_EQ(RunSearchPair(c.button, U16(c.text), c.searchCase, search.Function()), c.outcome)
        << c.what;
    EXPECT_EQ(search.calls, c.calls) << c.what;
}

const auto kCase = SearchCase::Sensitive;
const auto kNoCase = SearchCase::Insensitive;

INSTANTIATE_TEST_SUITE_P(Buttons, SearchPairTest,
                         testing::Values(PairCase{"OK finds on from the last hit",
                                                  SearchButton::Ok,
                                                  "rabbit",
                                                  kNoCase,
                                                  {true},
                                                  SearchOutcome::Found,
                                                  {"rabbit 1 fwd nocase"}},
                                         PairCase{"OK goes around the end when nothing follows",
                                                  SearchButton::Ok,
                                                  "rabbit",
                                                  kNoCase,
                                                  {false, true},
                                                  SearchOutcome::Found,
                                                  {"rabbit 1 fwd nocase", "rabbit -1 fwd nocase"}},
                                         PairCase{"OK with no match anywhere",
                                                  SearchButton::Ok,
                                                  "zebra",
                                                  kCase,
                                                  {false, false},
                                                  SearchOutcome::NoMatches,
                                                  {"zebra 1 fwd case", "zebra -1 fwd case"}},
                                         PairCase{"OK with an empty text does nothing",
                                                  SearchButton::Ok,
                                                  "",
                                                  kNoCase,
                                                  {},
                                                  SearchOutcome::NotRun,
                                                  {}},
                                         PairCase{
                                             "Next with an empty text searches and finds nothing",
                                             SearchButton::Next,
                                             "",
                                             kNoCase,
                                             {},
                                             SearchOutcome::NoMatches,
                                             {" 1 fwd nocase", " -1 fwd nocase"}},
                                         PairCase{"Next is the forwards pair",
                                                  SearchButton::Next,
                                                  "Alice",
                                                  kCase,
                                                  {false, true},
                                                  SearchOutcome::Found,
                                                  {"Alice 1 fwd case", "Alice -1 fwd case"}},
                                         PairCase{"Previous is the backwards pair",
                                                  SearchButton::Previous,
                                                  "Alice",
                                                  kNoCase,
                                                  {false, false},
                                                  SearchOutcome::NoMatches,
                                                  {"Alice 1 back nocase", "Alice -1 back nocase"}},
                                         PairCase{"Previous found before the page",
                                                  SearchButton::Previous,
                                                  "Alice",
                                                  kNoCase,
                                                  {true},
                                                  SearchOutcome::Found,
                                                  {"Alice 1 back nocase"}}),
                         [](const auto& p) { return TestCaseName(p.param.what); });

// The pair over the reader's own view, laid out into pages.
class SearchPairOverTheView : public testing::Test {
protected:
    void SetUp() override {
        view_ = MakeRef<KsDocView>();
        view_->Resize(600, 800);
        ASSERT_TRUE(
            view_->LoadDocument(U16((SourceDir() + "/samples/alice-chapter1.mobi").c_str())));
        view_->Render();
        ASSERT_GT(view_->pageTotal(), 3);
    }
    SearchOutcome Press(SearchButton button, const char* text,
                        SearchCase searchCase = SearchCase::Insensitive) {
        return RunSearchPair(button, U16(text), searchCase,
                             [this](const string16& t, SearchOrigin o, SearchDirection d,
                                    SearchCase c) { return view_->findText(t, o, d, c); });
    }
    int Page() { return view_->currentPageIndex(); }

    // Before the view: its pages hold fonts, so it must go first.
    ScopedFontManager fonts_{AllShippedFonts()};
    KsRef<KsDocView> view_;
};

TEST_F(SearchPairOverTheView, ANewTextFirstSearchesThePageShownThenGoesOn) {
    // "Alice" is in the title on the first page and on every page after it. A new text finds
    // it on the page shown, not after it.
    ASSERT_TRUE(view_->showPage(1, Remember::No));
    ASSERT_EQ(Press(SearchButton::Next, "Alice"), SearchOutcome::Found);
    EXPECT_EQ(Page(), 1);
    EXPECT_FALSE(view_->getSelectionMarks().empty()) << "the hit is not highlighted";
    // The same text again goes on page by page, then around the end to the title.
    std::vector<int> pages{Page()};
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(Press(SearchButton::Next, "Alice"), SearchOutcome::Found);
        if (Page() <= pages.back()) break;
        pages.push_back(Page());
    }
    // The title is on the first page of text, after the sample's cover picture.
    const int titlePage = view_->getPageList()[0].type == KsPageType::Cover ? 1 : 0;
    EXPECT_EQ(Page(), titlePage) << "the search did not come around to the title";
    EXPECT_GE(pages.size(), 3u);
}

TEST_F(SearchPairOverTheView, PreviousGoesBack) {
    ASSERT_EQ(Press(SearchButton::Next, "Alice"), SearchOutcome::Found);
    ASSERT_EQ(Press(SearchButton::Next, "Alice"), SearchOutcome::Found);
    const int later = Page();
    ASSERT_EQ(Press(SearchButton::Previous, "Alice"), SearchOutcome::Found);
    EXPECT_LT(Page(), later);
}

TEST_F(SearchPairOverTheView, AnUnknownWordFindsNothingAndStays) {
    ASSERT_TRUE(view_->showPage(2, Remember::No));
    EXPECT_EQ(Press(SearchButton::Next, "xylophonequark"), SearchOutcome::NoMatches);
    EXPECT_EQ(Press(SearchButton::Previous, "xylophonequark"), SearchOutcome::NoMatches);
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(Press(SearchButton::Ok, ""), SearchOutcome::NotRun);
    EXPECT_EQ(Press(SearchButton::Next, ""), SearchOutcome::NoMatches);
}

TEST_F(SearchPairOverTheView, CaseSensitivityIsTheCheckBox) {
    EXPECT_EQ(Press(SearchButton::Next, "aLIcE", SearchCase::Sensitive), SearchOutcome::NoMatches);
    EXPECT_EQ(Press(SearchButton::Next, "aLIcE", SearchCase::Insensitive), SearchOutcome::Found);
}

}  // namespace
