// The contents panel beside the pages: F9 shows it with the book's table of contents, a click on
// an entry goes to its chapter (Backspace returns), the marked entry follows the page read, the
// keys still turn pages after a click, and whether it is shown survives a restart.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/window/ReaderWindow.h"

namespace {

constexpr int kStopMs = 5000;
constexpr int kLoadMs = 60000;

// trace: t=MS contents shown=0|1 entries=N
struct PanelState {
    bool shown = false;
    int entries = 0;
};
// trace: t=MS contents selected=INDEX page=PAGE title="..."
struct Marked {
    int index = -1;
    int page = -1;
};
struct LineRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The latest panel state from line `from` on.
std::optional<PanelState> LatestPanelState(ReaderWindow& window, size_t from = 0) {
    std::optional<PanelState> state;
    const std::vector<std::string> lines = window.Lines();
    for (size_t i = from; i < lines.size(); ++i) {
        const size_t at = lines[i].find(" contents shown=");
        PanelState parsed;
        int shown = 0;
        if (at != std::string::npos &&
            std::sscanf(lines[i].c_str() + at, " contents shown=%d entries=%d", &shown,
                        &parsed.entries) == 2) {
            parsed.shown = shown != 0;
            state = parsed;
        }
    }
    return state;
}

// Waits for the panel to report `shown` with `entries` entries (from line `from` on).
bool WaitForPanel(ReaderWindow& window, bool shown, int entries, size_t from,
                  int timeoutMs = 10000) {
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
        const auto state = LatestPanelState(window, from);
        if (state && state->shown == shown && state->entries == entries) return true;
        window.SettledTrace(100, 100);
    }
    return false;
}

std::optional<Marked> LatestMarked(ReaderWindow& window) {
    std::optional<Marked> marked;
    for (const std::string& line : window.Lines()) {
        const size_t at = line.find(" contents selected=");
        Marked parsed;
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at, " contents selected=%d page=%d", &parsed.index,
                        &parsed.page) == 2)
            marked = parsed;
    }
    return marked;
}

// The latest screen rectangle of each line of the panel in sight.
std::map<int, LineRect> PanelLines(ReaderWindow& window) {
    std::map<int, LineRect> rects;
    for (const std::string& line : window.Lines()) {
        const size_t at = line.find(" contents line=");
        int index = -1;
        LineRect rect;
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at, " contents line=%d x=%d y=%d width=%d height=%d", &index,
                        &rect.x, &rect.y, &rect.width, &rect.height) == 5)
            rects[index] = rect;
    }
    return rects;
}

std::optional<LineRect> WaitForPanelLine(ReaderWindow& window, int index, int timeoutMs = 5000) {
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
        const std::map<int, LineRect> rects = PanelLines(window);
        if (const auto found = rects.find(index); found != rects.end()) return found->second;
        window.SettledTrace(100, 100);
    }
    return std::nullopt;
}

// The page of every contents entry as quillet-cli toc gives it for a view of the window's size
// and mode; empty when it cannot tell.
std::vector<int> CliTocPages(const std::string& book, const ViewArea& area,
                             const std::string& mode) {
    std::string output;
    if (RunCommand(ShellQuote(CliPath()) + " toc " + ShellQuote(book) + " --size " +
                       std::to_string(area.width) + "x" + std::to_string(area.height) + " --mode " +
                       mode,
                   &output) != 0)
        return {};
    std::vector<int> pages;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.rfind('\t');
        if (tab != std::string::npos) pages.push_back(std::stoi(line.substr(tab + 1)));
    }
    return pages;
}

// The entry that starts last on or before `page` (-1 before the first).
int EntryForPage(const std::vector<int>& pages, int page) {
    int chosen = -1;
    for (int i = 0; i < static_cast<int>(pages.size()); ++i)
        if (pages[i] >= 0 && pages[i] <= page && (chosen < 0 || pages[i] >= pages[chosen]))
            chosen = i;
    return chosen;
}

// Shows the panel with F9 and returns the window once the pages are laid out for the narrower
// view; the entries' pages at that size come from quillet-cli.
struct ShownPanel {
    ViewArea area;
    TraceLine settled;
    std::vector<int> pages;
};

std::optional<ShownPanel> ShowPanel(ReaderWindow& window, const std::string& book, int entries) {
    const auto before = window.WaitForViewArea();
    const size_t from = window.LineCount();
    if (!before || !window.Key("F9") || !WaitForPanel(window, true, entries, from))
        return std::nullopt;
    const auto settled = window.SettledTrace(500, kLoadMs);
    const auto area = window.WaitForViewArea();
    if (!settled || !area || area->width >= before->width) return std::nullopt;
    ShownPanel shown{*area, *settled, CliTocPages(book, *area, settled->mode)};
    if (static_cast<int>(shown.pages.size()) != entries) return std::nullopt;
    return shown;
}

// Clicks the middle of the panel's line `index`; the refresh it caused once quiet.
std::optional<TraceLine> ClickLine(ReaderWindow& window, int index) {
    const auto rect = WaitForPanelLine(window, index);
    if (!rect) return std::nullopt;
    const size_t from = window.LineCount();
    if (!window.Click(rect->x + rect->width / 2, rect->y + rect->height / 2, 1))
        return std::nullopt;
    if (!window.WaitForTrace([](const TraceLine&) { return true; }, 5000, from))
        return std::nullopt;
    return window.SettledTrace();
}

struct BookCase {
    const char* book;
    int entries;
    int chapter;  // the entry clicked: a chapter in the first part of the book
    const char* what;
};

const BookCase kBooks[] = {
    {"mobi/calibre-alice-old.mobi", 11, 3, "MOBI contents (NCX)"},
    {"fb2/calibre-alice.fb2", 13, 5, "FictionBook sections"},
};

TEST(ContentsPanelWindow, AClickOnAnEntryGoesToItsChapterAndBackspaceReturns) {
    QUILLET_REQUIRE_CORPUS();
    for (const BookCase& c : kBooks) {
        SCOPED_TRACE(std::string(c.book) + ": " + c.what);
        const std::string book = CorpusDir() + "/" + c.book;
        ReaderWindow window;
        ASSERT_TRUE(window.StartReading(book, kLoadMs));
        // Hidden on a first start.
        const auto first = LatestPanelState(window);
        ASSERT_TRUE(first);
        EXPECT_FALSE(first->shown);
        const auto shown = ShowPanel(window, book, c.entries);
        ASSERT_TRUE(shown);
        const std::vector<int>& pages = shown->pages;
        // The keys go to the pages: the end of the book, its last entry marked.
        const auto end = window.AfterKeys("End");
        ASSERT_TRUE(end);
        ASSERT_GT(end->page, pages[c.chapter]);
        auto marked = LatestMarked(window);
        ASSERT_TRUE(marked);
        EXPECT_EQ(marked->index, EntryForPage(pages, end->page));

        const auto chapter = ClickLine(window, c.chapter);
        ASSERT_TRUE(chapter);
        EXPECT_EQ(chapter->page, pages[c.chapter]);
        marked = LatestMarked(window);
        ASSERT_TRUE(marked);
        EXPECT_EQ(marked->index, c.chapter);

        const auto back = window.AfterKeys("BackSpace");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->page, end->page);
        marked = LatestMarked(window);
        ASSERT_TRUE(marked);
        EXPECT_EQ(marked->index, EntryForPage(pages, end->page));
        EXPECT_EQ(window.Stop(kStopMs), 0);
    }
}

TEST(ContentsPanelWindow, AnEntryOnTheLastScreenStaysMarkedWhenChosen) {
    QUILLET_REQUIRE_CORPUS();
    // The second and last section of this short book starts within its last screen: scrolling
    // there stops at the end with an earlier page at the top.
    const std::string book = CorpusDir() + "/fb2/pandoc-alice-notes.fb2";
    ReaderWindow window;
    ASSERT_TRUE(window.StartReading(book, kLoadMs));
    const auto shown = ShowPanel(window, book, 2);
    ASSERT_TRUE(shown);
    const auto chosen = ClickLine(window, 1);
    ASSERT_TRUE(chosen);
    EXPECT_LE(chosen->page, shown->pages[1]);
    const auto marked = LatestMarked(window);
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->index, 1);
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ContentsPanelWindow, TheMarkedEntryFollowsThePageAndKeysStillTurnPages) {
    QUILLET_REQUIRE_CORPUS();
    const std::string book = CorpusDir() + "/mobi/calibre-alice-old.mobi";
    ReaderWindow window;
    ASSERT_TRUE(window.StartReading(book, kLoadMs));
    const auto shown = ShowPanel(window, book, 11);
    ASSERT_TRUE(shown);
    const std::vector<int>& pages = shown->pages;
    // A click on the first chapter's entry, then Page Down into the next chapter.
    const auto chapter = ClickLine(window, 1);
    ASSERT_TRUE(chapter);
    EXPECT_EQ(chapter->page, pages[1]);
    ASSERT_GT(pages[2], pages[1]);
    int page = chapter->page;
    for (int turns = 0; page <= pages[2] && turns < 60; ++turns) {
        const auto next = window.AfterKeys("Next");
        ASSERT_TRUE(next);
        ASSERT_GT(next->page, page) << "Page Down did not turn the page after the click";
        page = next->page;
        const auto marked = LatestMarked(window);
        ASSERT_TRUE(marked);
        EXPECT_EQ(marked->index, EntryForPage(pages, page)) << "page " << page;
    }
    EXPECT_GT(page, pages[2]);
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ContentsPanelWindow, WhetherItIsShownSurvivesARestart) {
    QUILLET_REQUIRE_CORPUS();
    const std::string book = CorpusDir() + "/mobi/calibre-alice-old.mobi";
    ReaderWindow window;
    ASSERT_TRUE(window.StartReading(book, kLoadMs));
    ASSERT_TRUE(ShowPanel(window, book, 11));
    ASSERT_EQ(window.Stop(kStopMs), 0);
    EXPECT_NE(ReadFileBytes(window.ProfilePath()).find("ContentsPanel=1"), std::string::npos)
        << ReadFileBytes(window.ProfilePath());

    // Shown from the start, filled with the book, without a key; the keys go to the pages.
    const auto again = window.StartReading(book, kLoadMs);
    ASSERT_TRUE(again);
    EXPECT_TRUE(WaitForPanel(window, true, 11, 0));
    const auto down = window.AfterKeys("space");
    ASSERT_TRUE(down);
    EXPECT_GT(down->page, again->page);
    // F9 hides it again, and so it stays.
    const size_t from = window.LineCount();
    ASSERT_TRUE(window.Key("F9"));
    EXPECT_TRUE(WaitForPanel(window, false, 11, from));
    ASSERT_EQ(window.Stop(kStopMs), 0);
    ASSERT_TRUE(window.StartReading(book, kLoadMs));
    const auto state = LatestPanelState(window);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->shown);
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ContentsPanelWindow, ItsWidthIsKept) {
    ReaderWindow window;
    std::filesystem::create_directories(window.ReaderConfigFolder());
    ASSERT_TRUE(WriteFileBytes(window.ProfilePath(),
                               "[Settings]\nContentsPanel=1\nContentsPanelWidth=320\n"));
    ASSERT_TRUE(window.StartReading(SampleBookPath(), kLoadMs));
    const auto area = window.WaitForViewArea();
    ASSERT_TRUE(area);
    // The pages begin right of the panel and its sash.
    EXPECT_GE(area->x, 320);
    EXPECT_LT(area->x, 340);
    ASSERT_EQ(window.Stop(kStopMs), 0);
    const std::string profile = ReadFileBytes(window.ProfilePath());
    EXPECT_NE(profile.find("ContentsPanelWidth=320"), std::string::npos) << profile;
    EXPECT_NE(profile.find("ContentsPanel=1"), std::string::npos) << profile;
}

TEST(ContentsPanelWindow, AnotherBookFillsThePanelAgain) {
    QUILLET_REQUIRE_CORPUS();
    const std::string mobi = CorpusDir() + "/mobi/calibre-alice-old.mobi";
    ReaderWindow window;
    ASSERT_TRUE(window.StartReading(mobi, kLoadMs));
    ASSERT_TRUE(ShowPanel(window, mobi, 11));
    size_t from = window.LineCount();
    ASSERT_TRUE(window.DropFile(CorpusDir() + "/fb2/calibre-alice.fb2"));
    EXPECT_TRUE(WaitForPanel(window, true, 13, from));
    // A book without contents empties it.
    const std::string text = window.Home().file("plain.txt");
    ASSERT_TRUE(WriteFileBytes(text, "A book of one line and no contents.\n"));
    from = window.LineCount();
    ASSERT_TRUE(window.DropFile(text));
    EXPECT_TRUE(WaitForPanel(window, true, 0, from));
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ContentsPanelWindow, ABookWithoutContentsShowsAnEmptyPanel) {
    ReaderWindow window;
    const std::string text = window.Home().file("plain.txt");
    ASSERT_TRUE(WriteFileBytes(text, "A book of one line and no contents.\n"));
    ASSERT_TRUE(window.StartReading(text, kLoadMs));
    const size_t from = window.LineCount();
    ASSERT_TRUE(window.Key("F9"));
    EXPECT_TRUE(WaitForPanel(window, true, 0, from));
    const auto next = window.AfterKeys("Next");
    ASSERT_TRUE(next);
    const auto marked = LatestMarked(window);
    EXPECT_TRUE(!marked || marked->index == -1);
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

}  // namespace

namespace {

// The latest screen rectangle of the search results' row `index`.
std::optional<LineRect> WaitForSearchRow(ReaderWindow& window, int index, int timeoutMs = 5000) {
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
        std::optional<LineRect> found;
        for (const std::string& line : window.Lines()) {
            const size_t at = line.find(" search row=");
            int row = -1;
            LineRect rect;
            if (at != std::string::npos &&
                std::sscanf(line.c_str() + at, " search row=%d x=%d y=%d width=%d height=%d", &row,
                            &rect.x, &rect.y, &rect.width, &rect.height) == 5 &&
                row == index)
                found = rect;
        }
        if (found) return found;
        window.SettledTrace(100, 100);
    }
    return std::nullopt;
}

TEST(ContentsPanelWindow, SearchResultsListEveryHitAndAClickGoesToOne) {
    ReaderWindow window;
    ASSERT_TRUE(window.StartReading(SampleBookPath(), kLoadMs));
    size_t from = window.LineCount();
    ASSERT_TRUE(window.Key("F9"));
    ASSERT_TRUE(window.WaitForLine("contents shown=1", from));
    const auto settled = window.SettledTrace(500, kLoadMs);
    const auto area = window.WaitForViewArea();
    ASSERT_TRUE(settled && area);
    // The hits and their pages for a view of the window's size, as quillet-cli lists them.
    std::string listed;
    ASSERT_EQ(RunCommand(ShellQuote(CliPath()) + " search " + ShellQuote(SampleBookPath()) +
                             " rabbit --size " + std::to_string(area->width) + "x" +
                             std::to_string(area->height) + " --mode " + settled->mode,
                         &listed),
              0);
    std::vector<int> pages;
    std::istringstream lines(listed);
    for (std::string line; std::getline(lines, line);)
        pages.push_back(std::stoi(line.substr(0, line.find(':'))));
    ASSERT_GT(pages.size(), 3u);

    // A search fills the results tab with every hit.
    ASSERT_TRUE(window.Key("ctrl+f"));
    ASSERT_TRUE(window.WaitForLine("dialog=\"Search\""));
    ASSERT_EQ(window.RunOnDisplay("xdotool search --sync --onlyvisible --name '^Search$'"), 0);
    ASSERT_TRUE(window.Type("rabbit"));
    from = window.LineCount();
    ASSERT_TRUE(window.Key("Return"));
    ASSERT_TRUE(
        window.WaitForLine("search-results count=" + std::to_string(pages.size()), from));
    from = window.LineCount();
    ASSERT_TRUE(window.Key("Escape"));
    ASSERT_TRUE(window.WaitForLine("dialog-closed=\"Search\"", from));
    const auto before = window.SettledTrace();
    ASSERT_TRUE(before);
    EXPECT_EQ(before->page, pages.front());

    // A click on the last hit goes to its page.
    const int last = static_cast<int>(pages.size()) - 1;
    const auto row = WaitForSearchRow(window, last);
    ASSERT_TRUE(row) << "the last hit's row is not in sight";
    from = window.LineCount();
    ASSERT_TRUE(window.Click(row->x + row->width / 2, row->y + row->height / 2, 1));
    // In scroll mode the screen whose top shows the hit's line may start on the page before.
    const auto atHit = window.WaitForTrace(
        [&](const TraceLine& t) { return t.page == pages.back() || t.page == pages.back() - 1; },
        5000, from);
    ASSERT_TRUE(atHit);
    EXPECT_NE(atHit->page, before->page);
    // Backspace returns.
    const auto back = window.AfterKeys("BackSpace");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->page, before->page);
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

}  // namespace
