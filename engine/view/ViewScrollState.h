#pragma once

#include "engine/core/KsString.h"

// The scroll bar of a view: positions 0..maximum with a thumb of `pageSize`. In scroll mode the
// document's pixels are halved `shift` times, so that a very long book still fits the 16-bit
// range some scroll bars have (the document y of a value is value << shift).
struct KsScrollState {
    int position = 0;
    int maximum = 0;
    int pageSize = 1;
    int shift = 0;
    bool operator==(const KsScrollState&) const = default;
};

// Page mode: one scroll step per screen of `visiblePages` pages. Without pages the maximum is 0.
KsScrollState PageModeScrollState(int currentPage, int visiblePages, int pageCount);
// Scroll mode: pixels of a document `documentHeight` high seen through a view `viewHeight`
// high, halved until the height is below 16385.
KsScrollState ScrollModeScrollState(int scrollY, int documentHeight, int viewHeight);

// The short position text: "cover" for page 0, "3 / 9" for page 3 of ten pages (page 0 is
// not counted), empty for one page or none.
string16 PageModePositionText(int currentPage, int pageCount);
// The share of the document above the view as "42%" (0% for an empty document).
string16 ScrollModePositionText(int scrollY, int documentHeight);
