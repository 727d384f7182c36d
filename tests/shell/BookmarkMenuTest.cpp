// The Bookmarks menu's list: numbered bookmarks in number order, described by their section
// titles and text, "&" doubled and long texts shortened.
#include "shell/BookmarkMenu.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/StringConvert.h"
#include "engine/view/TnFileHist.h"

namespace {

// Percent is in hundredths of a percent: 4567 shows as 45%, 10000 as 100% and 500 as 5%.
TnBookmark Numbered(int number, const char* title, const char* text, int percent) {
    TnBookmark bookmark;
    bookmark.type = TnBookmarkType::Numbered;
    bookmark.shortcut = number;
    bookmark.titleText = Utf8ToString16(title);
    bookmark.posText = Utf8ToString16(text);
    bookmark.percent = percent;
    return bookmark;
}

TEST(BookmarkMenu, ListsNumberedBookmarksInNumberOrder) {
    TnFileHistRecord record;
    // The bookmarks are added out of order (3, 1, 2), so the list must sort them by number. The
    // Comment bookmark pushed directly into the record must be left out, since only Numbered
    // bookmarks are listed.
    record.setNumberedBookmark(Numbered(3, "Chapter III", "Alice was", 4567));
    record.setNumberedBookmark(Numbered(1, "Rock & Roll", "", 0));
    record.setNumberedBookmark(Numbered(2, "", "", 10000));
    TnBookmark comment = Numbered(0, "Comment", "not listed", 100);
    comment.type = TnBookmarkType::Comment;
    record.bookmarks().push_back(comment);
    const std::vector<BookmarkMenuEntry> entries = BookmarkMenuEntries(&record);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].number, 1);
    EXPECT_EQ(entries[0].label, "&1 Rock && Roll (0%)");
    // Number 2 has neither title nor text, so its label falls back to the word "Bookmark".
    EXPECT_EQ(entries[1].label, "&2 Bookmark (100%)");
    EXPECT_EQ(entries[2].label, "&3 Chapter III: Alice was (45%)");
    EXPECT_TRUE(BookmarkMenuEntries(nullptr).empty());
}

TEST(BookmarkMenu, ALongDescriptionIsShortenedAndControlCharactersBecomeBlanks) {
    TnFileHistRecord record;
    // The tab and the newline must each come out as one blank. The text is grown past 200
    // characters so that it is shortened at a word and ends in "..." before the percent.
    std::string text = "line\tone\nand";
    while (text.size() < 200)
        text += " more words";
    record.setNumberedBookmark(Numbered(5, "", text.c_str(), 500));
    // With no blank to break at, the 200 characters are cut hard at 80 and followed by "...".
    std::string unbroken(200, 'x');
    record.setNumberedBookmark(Numbered(6, "", unbroken.c_str(), 600));
    const std::vector<BookmarkMenuEntry> entries = BookmarkMenuEntries(&record);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].label.rfind("&5 line one and more", 0), 0u) << entries[0].label;
    EXPECT_LT(entries[0].label.size(), 100u);
    EXPECT_NE(entries[0].label.find("... (5%)"), std::string::npos) << entries[0].label;
    EXPECT_EQ(entries[1].label, "&6 " + std::string(80, 'x') + "... (6%)");
}

TEST(BookmarkMenu, ARemovedBookmarkLeavesTheList) {
    TnFileHistRecord record;
    record.setNumberedBookmark(Numbered(1, "One", "", 0));
    record.setNumberedBookmark(Numbered(2, "Two", "", 0));
    EXPECT_TRUE(record.removeNumberedBookmark(1));
    EXPECT_FALSE(record.removeNumberedBookmark(1));
    const std::vector<BookmarkMenuEntry> entries = BookmarkMenuEntries(&record);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].number, 2);
    // Removing number 1 frees it, so the first free number goes back to 1 although 2 is still
    // taken.
    EXPECT_EQ(record.firstFreeNumber(), 1);
}

}  // namespace
