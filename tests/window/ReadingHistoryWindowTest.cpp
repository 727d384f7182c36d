// The reader remembers: a book opened again (after a restart) is at the page it was left at,
// and numbered bookmarks are set with Ctrl+B and opened from the Bookmarks menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/window/ReaderWindow.h"

namespace {

constexpr int kStopMs = 5000;
// A large book takes a while to lay out under a busy test machine.
constexpr int kLoadMs = 90000;

// The count of the latest "bookmarks=N" trace line from `from` on; -1 when there is none.
int BookmarkCount(ReaderWindow& window, size_t from = 0) {
    int count = -1;
    const std::vector<std::string> lines = window.Lines();
    for (size_t i = from; i < lines.size(); ++i) {
        const size_t at = lines[i].find(" bookmarks=");
        if (at != std::string::npos) count = std::stoi(lines[i].substr(at + 11));
    }
    return count;
}

// Waits up to `timeoutMs` for a "bookmarks=N" line from `from` on; its count, or -1.
int WaitForBookmarkCount(ReaderWindow& window, size_t from, int timeoutMs = 5000) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        const int count = BookmarkCount(window, from);
        if (count >= 0) return count;
        window.SettledTrace(100, 100);
    }
    return -1;
}

std::string HistoryPath(const ReaderWindow& window) {
    return window.ReaderStateFolder() + "/reading-history";
}

TEST(ReadingHistoryWindow, ABookOpensAgainAtTheLastPageRead) {
    QUILLET_REQUIRE_CORPUS();
    const std::string book = CorpusDir() + "/perf/calibre-big-alice.mobi";
    ReaderWindow window;
    const auto start = window.StartReading(book, kLoadMs);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->page, 0);
    std::string keys = "Next";
    for (int i = 1; i < 30; ++i)
        keys += " Next";
    const auto read = window.AfterKeys(keys);
    ASSERT_TRUE(read);
    ASSERT_GE(read->page, 30);
    ASSERT_EQ(window.Stop(kStopMs), 0);
    EXPECT_NE(ReadFileBytes(HistoryPath(window)).find("calibre-big-alice.mobi"), std::string::npos);

    const auto again = window.StartReading(book, kLoadMs);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->page, read->page);
    EXPECT_EQ(again->pages, read->pages);
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ReadingHistoryWindow, ADamagedHistoryFileStillStartsTheReader) {
    ReaderWindow window;
    ASSERT_TRUE(std::filesystem::create_directories(window.ReaderStateFolder()));
    ASSERT_TRUE(WriteFileBytes(HistoryPath(window), "Quillet reading history 1\nbook\tcut"));
    const auto start = window.StartReading(SampleBookPath(), kLoadMs);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->page, 0);
    const auto next = window.AfterKeys("Next");
    ASSERT_TRUE(next);
    ASSERT_EQ(window.Stop(kStopMs), 0);
    // Rewritten whole at the close.
    const std::string saved = ReadFileBytes(HistoryPath(window));
    EXPECT_NE(saved.find("alice-chapter1.mobi"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nend\t1\n"), std::string::npos) << saved;
}

TEST(ReadingHistoryWindow, CtrlBSetsABookmarkTheMenuOpensAndARestartKeeps) {
    ReaderWindow window;
    const auto start = window.StartReading(SampleBookPath(), kLoadMs);
    ASSERT_TRUE(start);
    ASSERT_GT(start->pages, 3);
    EXPECT_EQ(BookmarkCount(window), 0);
    const auto marked = window.AfterKeys("Next Next");
    ASSERT_TRUE(marked);
    ASSERT_GT(marked->page, 0);
    const size_t beforeSet = window.LineCount();
    ASSERT_TRUE(window.Key("ctrl+b"));
    EXPECT_EQ(WaitForBookmarkCount(window, beforeSet), 1);
    const auto home = window.AfterKeys("Home");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->page, 0);
    // The Bookmarks menu, then its first bookmark by its number.
    ASSERT_TRUE(window.Key("alt+b"));
    const auto opened = window.AfterKeys("1");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->page, marked->page);
    (void)window.AfterKeys("Home");
    ASSERT_EQ(window.Stop(kStopMs), 0);

    const auto again = window.StartReading(SampleBookPath(), kLoadMs);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->page, 0);
    // The lines seen start again with the new run.
    EXPECT_EQ(BookmarkCount(window), 1);
    ASSERT_TRUE(window.Key("alt+b"));
    const auto reopened = window.AfterKeys("1");
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->page, marked->page);
    // Removed here, it is gone from the menu.
    const size_t beforeRemove = window.LineCount();
    ASSERT_TRUE(window.Key("alt+b"));
    ASSERT_TRUE(window.Key("r"));
    EXPECT_EQ(WaitForBookmarkCount(window, beforeRemove), 0);
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

}  // namespace
