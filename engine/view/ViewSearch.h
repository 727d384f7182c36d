#pragma once

#include <vector>

#include "engine/core/KsString.h"
#include "engine/dom/ldomXRange.h"
#include "engine/view/BookSearch.h"

// Where a search of the reader starts: from the screen, on from the current hit, or from the
// other end of the book.
enum class SearchOrigin : int { WrapAround = -1, CurrentPage = 0, Continue = 1 };

// What a step of the search did.
enum class SearchStep {
    Found,      // moved to the next (previous) hit
    Wrapped,    // moved to the first (last) hit after the end (start) was reported
    EndOfBook,  // no hit after (before) the current one: nothing moved; the next step wraps
    NotFound,   // the text is not in the book
    Refused,    // no text to look for (empty, or longer than kMaxSearchTextUnits)
};

// All hits of one search text, in document order, and the hit shown as the current one.
struct SearchResults {
    string16 text;
    SearchCase searchCase = SearchCase::Insensitive;
    std::vector<SearchHit> hits;
    bool capped = false;   // kMaxSearchHits were found and the search stopped there
    bool refused = false;  // the text was empty or too long
    int current = -1;
};
