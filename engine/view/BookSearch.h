#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/KsString.h"
#include "engine/view/SearchText.h"

// One occurrence of a search text: its units in the SearchText, and where the layout put it.
struct SearchHit {
    uint32_t start = 0;
    uint32_t end = 0;
    int page = -1;  // -1 until placed
    int y = 0;      // document y of the hit's line (of its block when the block is on one page)
};

// Where the layout broke one block of text over pages: the first unit of each page after the
// block's first page, with that page's index, in order.
struct SearchPageBreaks {
    std::vector<uint32_t> units;
    std::vector<int> pages;
};

// Every occurrence of `pattern` (made by SearchPattern) in the text, in document order, without
// overlaps; at most `maxHits` (capped then set).
std::vector<SearchHit> FindAllHits(const SearchText& text, const std::vector<unit16>& pattern,
                                   SearchCase searchCase, int maxHits, bool& capped);

// The hit with up to `context` units of its block's text on either side, cut at spaces where it
// can be, on one line.
string16 HitSnippet(const SearchText& text, const SearchHit& hit, int context);
