#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TnFileHistRecord;

// One line of the Bookmarks menu: the numbered bookmark it opens and its text.
struct BookmarkMenuEntry {
    int number = 0;
    // "&3 Chapter II / The Pool of Tears: Alice was ... (12%)" ("&" of the texts doubled).
    std::string label;
};

// The numbered bookmarks of a book's record in number order, described by the section titles
// around them and the text they start at; empty for a null record.
std::vector<BookmarkMenuEntry> BookmarkMenuEntries(const TnFileHistRecord* record);

// A text for a menu or a list line: cut at the last blank before `maxBytes` bytes (or before a
// character when there is no blank) with "..." appended; shorter texts stay as they are.
std::string ShortenedMenuText(const std::string& text, size_t maxBytes);
