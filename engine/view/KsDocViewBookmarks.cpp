// Numbered bookmarks and their highlighted ranges.
//
// FIXME: the reading history (TnFileHist) with its bookmarks is not built yet; until then no
// bookmark is stored or found, and there are no bookmark ranges.
#include "engine/core/Log.h"
#include "engine/view/KsDocView.h"

bool KsDocView::storeNumberedBookmark(int number) {
    LogWarn("storeNumberedBookmark(%d): bookmarks are not available yet", number);
    return false;
}

bool KsDocView::recallNumberedBookmark(int number) {
    LogWarn("recallNumberedBookmark(%d): bookmarks are not available yet", number);
    return false;
}

void KsDocView::rebuildBookmarkRanges() {
    bookmarkRanges_.clear();
}
