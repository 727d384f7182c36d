#pragma once

#include "engine/core/KsString.h"
#include "engine/graphics/KsFont.h"

// The texts of the page header line, apart from drawing them.

// Bits of the page header flags: which fields the header shows.
enum : int {
    PGHDR_PAGE_NUMBER = 1,
    PGHDR_PAGE_COUNT = 2,
    PGHDR_AUTHOR = 4,
    PGHDR_TITLE = 8,
    PGHDR_CLOCK = 16,
    PGHDR_BATTERY = 32,
    PGHDR_CHAPTER_MARKS = 64,
    PGHDR_PERCENT = 128,
};

// The width of a whole text in the font, in pixels (any length).
int HeaderTextWidth(KsFont& font, const string16& text);

// The right-hand information: "12 / 340", then "  3,52%" with PGHDR_PERCENT (percent in
// 1/10000 of the book) and "  [80%]" with PGHDR_BATTERY when a battery state 0..100 is known
// (negative: none). Empty when the page count is not positive.
string16 HeaderPageInfo(int flags, int pageIndex, int pageCount, int percent, int battery);

// The text cut to `width` pixels: itself when it fits, else its longest prefix of at least two
// characters followed by "..." that fits; empty when not even that fits.
string16 FitHeaderText(KsFont& font, const string16& text, int width);

// The header's left-hand text for a free width: "Author.  Title" when both fit, else the author
// on even pages and the title on odd ones (whichever exists), cut to the width.
string16 HeaderTitleText(KsFont& font, const string16& author, const string16& title, int pageIndex,
                         int width);
