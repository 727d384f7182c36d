/*
 * Sizes and splits the view: whether two pages fit side by side, the page rectangles, clamping of
 * view sides, and snapping a font size to an allowed one.
 */
#include "engine/view/ViewPageRects.h"

#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kMinViewSide = 80;
// Larger sides would make page images of hundreds of megabytes.
constexpr int kMaxViewSide = 3000;
// Two pages need room for this many em of text across the view.
constexpr int kMinEmsForTwoPages = 20;
}  // namespace

bool TwoPagesFit(bool pageMode, int width, int height, int fontSize) {
    // At font size 24 the width must reach 480. 5 x width >= 6 x height means a width of at least
    // 1.2 x height; 1200 x 1000 passes with 6000 >= 6000.
    return pageMode && width >= kMinEmsForTwoPages * fontSize &&
           int64_t{5} * width >= int64_t{6} * height;
}

KsPageRects ComputePageRects(int width, int height, bool twoPages, const KsRect& margins) {
    KsPageRects rects;
    rects.first = KsRect{0, 0, width, height};
    rects.second = rects.first;
    if (twoPages) {
        // Width 1000 with left and right margins of 40 gives 0..480 and 520..1000, a 40-pixel gap
        // between the pages.
        rects.first.right = width / 2 - margins.right / 2;
        rects.second.left = width / 2 + margins.left / 2;
    }
    return rects;
}

int ClampViewSide(int pixels) {
    if (pixels < kMinViewSide) return kMinViewSide;
    if (pixels > kMaxViewSide) return kMaxViewSide;
    return pixels;
}

int NearestFontSize(const std::vector<int>& sizes, int size) {
    bool found = false;
    int best = size;
    int bestDistance = 0;
    for (const int candidate : sizes) {
        const int distance = std::abs(candidate - size);
        // The strict < keeps the earlier candidate on a tie.
        if (!found || distance < bestDistance) {
            found = true;
            best = candidate;
            bestDistance = distance;
        }
    }
    // A negative best falls back to the requested size.
    return best < 0 ? size : best;
}
