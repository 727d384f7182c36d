#pragma once

#include "engine/dom/ldomXRange.h"

// Where a search of the reader starts: from the page shown, on from the last hit (the page
// after it), or around the end of the book (the part on the other side of the page).
enum class SearchOrigin : int { WrapAround = -1, CurrentPage = 0, Continue = 1 };

// The band of the document a search looks in, in document y; -1 leaves that side open.
struct SearchWindow {
    int minY = -1;
    int maxY = -1;
    bool operator==(const SearchWindow&) const = default;
};

// The band for a search from the page shown (its top and bottom in document y).
SearchWindow ViewSearchWindow(SearchOrigin origin, SearchDirection direction, int pageTop,
                              int pageBottom);
