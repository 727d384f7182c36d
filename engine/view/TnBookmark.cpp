/*
 * Scales y into 0..10000 of height: 250 of 1000 gives 2500.
 */
#include "engine/view/TnBookmark.h"

int BookmarkPercent(int y, int height) {
    if (y <= 0 || height <= 0) return 0;
    if (y >= height) return 10000;
    return static_cast<int>(int64_t{y} * 10000 / height);
}
