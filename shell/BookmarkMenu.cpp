/*
 * Builds the Bookmarks menu lines from a book's history record. Each numbered bookmark becomes a
 * label that is made safe for the menu, shortened, and tagged with its shortcut digit and
 * percentage, and the lines are then sorted by number.
 */
#include "shell/BookmarkMenu.h"

#include <algorithm>

#include "engine/core/StringConvert.h"
#include "engine/view/TnFileHist.h"

namespace {

// Characters of a description shown in the menu; the rest is cut at a blank with "...".
constexpr size_t kMaxDescriptionBytes = 80;

// Doubles "&" so the menu shows it instead of taking it as a mnemonic, and turns control bytes
// into blanks. UTF-8 bytes at or above 0x80 pass unchanged.
std::string MenuText(const string16& text) {
    std::string out;
    for (const char c : std::string(String16ToUtf8(text).CStr())) {
        if (c == '&')
            out += "&&";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += ' ';  // a tab would start the accelerator text
        else
            out += c;
    }
    return out;
}

}  // namespace

// The cut lands on the last blank at or before maxBytes, so "abc def ghi" with maxBytes 5 gives
// "abc...". The result can be up to three bytes longer than maxBytes.
std::string ShortenedMenuText(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t cut = text.rfind(' ', maxBytes);
    if (cut == std::string::npos || cut == 0) {
        // No blank: cut before a UTF-8 continuation byte never splits a character.
        cut = maxBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
    }
    return text.substr(0, cut) + "...";
}

std::vector<BookmarkMenuEntry> BookmarkMenuEntries(const TnFileHistRecord* record) {
    std::vector<BookmarkMenuEntry> entries;
    if (!record) return entries;
    for (const TnBookmark& bookmark : record->bookmarks()) {
        if (bookmark.type != TnBookmarkType::Numbered) continue;
        std::string description = MenuText(bookmark.titleText);
        const std::string text = MenuText(bookmark.posText);
        if (!text.empty()) description += description.empty() ? text : ": " + text;
        std::string label = "&" + std::to_string(bookmark.shortcut) + " ";
        label += description.empty() ? std::string("Bookmark")
                                     : ShortenedMenuText(description, kMaxDescriptionBytes);
        // percent is counted in hundredths and rounded down, so 1234 shows as "(12%)".
        label += " (" + std::to_string(bookmark.percent / 100) + "%)";
        entries.push_back({bookmark.shortcut, label});
    }
    std::sort(
        entries.begin(), entries.end(),
        [](const BookmarkMenuEntry& a, const BookmarkMenuEntry& b) { return a.number < b.number; });
    return entries;
}
