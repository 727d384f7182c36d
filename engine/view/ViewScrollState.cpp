/*
 * Turns a page or pixel position into scroll bar state, and a page or percentage label for the
 * position.
 */
#include "engine/view/ViewScrollState.h"

#include <cstdint>
#include <cstdio>

namespace {
// Scroll bars of some toolkits take 16-bit values: the range stays below this.
constexpr int kMaxScrollRange = 16385;
}  // namespace

KsScrollState PageModeScrollState(int currentPage, int visiblePages, int pageCount) {
    const int v = visiblePages < 1 ? 1 : visiblePages;
    KsScrollState state;
    state.position = currentPage > 0 ? currentPage / v : 0;
    // Page 5 with 2 pages visible and 11 pages gives position 2 and maximum (11 + 1) / 2 - 1 = 5.
    state.maximum = pageCount > 0 ? (pageCount + v - 1) / v - 1 : 0;
    state.pageSize = 1;
    state.shift = 0;
    return state;
}

KsScrollState ScrollModeScrollState(int scrollY, int documentHeight, int viewHeight) {
    int h = documentHeight;
    int p = viewHeight;
    int position = scrollY;
    int shift = 0;
    // Height, page and position are halved together so their ratios hold. shift counts the
    // halvings: 40000 becomes 20000, then 10000, for a shift of 2.
    while (h >= kMaxScrollRange) {
        h >>= 1;
        p >>= 1;
        position >>= 1;
        ++shift;
    }
    if (p < 1) p = 1;
    KsScrollState state;
    state.position = position;
    // A document shorter than the view has nothing to scroll.
    state.maximum = h > p ? h - p : 0;
    state.pageSize = p;
    state.shift = shift;
    return state;
}

string16 PageModePositionText(int currentPage, int pageCount) {
    if (pageCount <= 1) return string16();
    if (currentPage <= 0) return string16("cover");
    char text[32];
    // Page 0 is the cover, so the count shown leaves it out: page 3 of 11 reads "3 / 10".
    std::snprintf(text, sizeof text, "%d / %d", currentPage, pageCount - 1);
    return string16(text);
}

string16 ScrollModePositionText(int scrollY, int documentHeight) {
    const int64_t percent =
        documentHeight < 1 ? 0 : int64_t{scrollY} * 100 / int64_t{documentHeight};
    char text[32];
    std::snprintf(text, sizeof text, "%lld%%", static_cast<long long>(percent));
    return string16(text);
}
