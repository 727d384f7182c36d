#pragma once

#include <vector>

#include "engine/core/TnPropAccessor.h"

// Whether a view shows two pages side by side: in page mode, when it is wide enough for two
// columns of text at the base font size (20 em) and landscape enough (5 x width >= 6 x height).
bool TwoPagesFit(bool pageMode, int width, int height, int fontSize);

// The rectangles of the left and right page of a width x height view: both the whole view, or,
// with two pages, its halves with the page margins' halves between them.
struct KsPageRects {
    KsRect first;
    KsRect second;
};
KsPageRects ComputePageRects(int width, int height, bool twoPages, const KsRect& margins);

// A view side as the view accepts it: at least 80 and at most 3000 pixels.
int ClampViewSide(int pixels);

// From `sizes` (the allowed font sizes), the one nearest to `size`; the earlier one on a tie;
// `size` itself with an empty list.
int NearestFontSize(const std::vector<int>& sizes, int size);
