#pragma once

#include <string>
#include <vector>

class KsDocView;

// One line of the contents panel: an entry of the book's table of contents, in reading order.
struct ContentsItem {
    int level = 1;      // 1 for the top entries, one more for each step down
    std::string title;  // UTF-8 on one line (control characters become blanks)
    int page = -1;      // the view's page index of the entry, -1 when it has no place
    bool operator==(const ContentsItem&) const = default;
};

// The view's table of contents as the panel lists it (every entry but the root, an entry before
// its children), with the pages of the present layout; an entry without a title is named by the
// text at its place. Empty without a document or contents.
std::vector<ContentsItem> ContentsItemsOf(KsDocView& view);

// The pages a screen shows: `first` at its top (the left one of two side by side) to `last`, the
// last it shows wholly or in part.
struct ScreenPages {
    int first = 0;
    int last = 0;
    // Page mode: every page of the screen is read at once. Scroll mode: the reader is at the
    // page at the top; those below are still ahead.
    bool wholePages = false;
};

// The entry the panel marks for a screen: the entry that starts last on or before the page
// read (the last page of the screen in page mode, the top one in scroll mode; of several
// starting on one page, the last in reading order), or `preferred` (the entry the reader chose)
// while it starts on a page the screen shows. -1 before the first entry; entries without a place
// are never marked.
int ContentsEntryForScreen(const std::vector<ContentsItem>& items, const ScreenPages& screen,
                           int preferred = -1);

// The title as the panel shows it: one line, "Untitled" when it has no visible character.
std::string ContentsTitleLine(const std::string& title);
