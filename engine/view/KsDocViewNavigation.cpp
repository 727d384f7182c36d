// Size, rotation and page rectangles of the view; the current place in scroll and page mode and
// the moves between pages and screens; font size steps; the scroll bar and the position text.
#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomDocumentGeometry.h"
#include "engine/view/KsDocView.h"
#include "engine/view/ViewPageRects.h"
#include "engine/view/ViewSettingsKeys.h"

// ---- Size, rotation and pages ----

void KsDocView::Resize(int width, int height) {
    LogInfo("KsDocView:Resize(%dx%d)", width, height);
    width = ClampViewSide(width);
    height = ClampViewSide(height);
    // In an odd rotation (a quarter or three-quarter turn) the layout width is the window's
    // height. From here on, dx_ and dy_ hold layout sides.
    if (rotateAngle_ & 1) {
        LogInfo("Screen is rotated, swapping dimensions");
        std::swap(width, height);
    }
    // The comparison comes after the swap, so the same window at the same parity returns before
    // the page image cache is cleared.
    if (width == dx_ && height == dy_) {
        LogInfo("Size is not changed: %dx%d", width, height);
        return;
    }
    clearPageImageCache();
    dx_ = width;
    dy_ = height;
    // The page rectangles follow the size with or without a document: a view sized before its
    // book is loaded lays the book out for that size.
    computePageRects();
    if (doc_) {
        LogInfo("KsDocView:Resize() :  new size: %dx%d", width, height);
        invalidateLayout();
        // The next position query calls placePosition, which moves back to currentBookmark_ in the
        // new layout.
        posPlaced_ = false;
    }
}

void KsDocView::rotateTo(int angle) {
    // Any integer maps to 0..3; for example, 5 gives 1 and -1 gives 3.
    angle &= 3;
    if (angle == rotateAngle_) return;
    settings_->writeInt(PROP_ROTATE_ANGLE, angle);
    clearPageImageCache();
    // The size as the window gives it, before this turn: the layout size unswapped.
    const bool wasTurned = (rotateAngle_ & 1) != 0;
    // For example, with rotateAngle_ 1, dx_ 800 and dy_ 600, the window is 600 wide and 800 high.
    const int windowWidth = wasTurned ? dy_ : dx_;
    const int windowHeight = wasTurned ? dx_ : dy_;
    const bool parityChanged = ((rotateAngle_ ^ angle) & 1) != 0;
    rotateAngle_ = angle;
    // rotateAngle_ is set before Resize so that Resize swaps by the new parity. A half turn keeps
    // the layout size and only clears the page images.
    if (parityChanged) Resize(windowWidth, windowHeight);
}

int KsDocView::visiblePages() const {
    // Two pages are shown only when they fit and two were asked for; any other setting shows one.
    const int count = visiblePageCount_ == 2 ? 2 : 1;
    return TwoPagesFit(pageMode(), dx_, dy_, fontSize_) ? count : 1;
}

void KsDocView::computePageRects() {
    const KsPageRects rects = ComputePageRects(
        dx_, dy_, TwoPagesFit(pageMode(), dx_, dy_, fontSize_) && visiblePageCount_ == 2, margins_);
    pageRects_[0] = rects.first;
    pageRects_[1] = rects.second;
}

const KsRect& KsDocView::pageRectFor(int pageIndex) const {
    // In a two-page spread, odd page indexes take the right-hand rectangle.
    return visiblePages() == 2 && (pageIndex & 1) ? pageRects_[1] : pageRects_[0];
}

void KsDocView::setPageMargins(const KsRect& margins) {
    margins_ = margins;
    computePageRects();
    invalidateLayout();
    posPlaced_ = false;
}

// ---- Position ----

int KsDocView::pageIndexForY(int y) const {
    // An empty page list places every y on page 0.
    return pages_.empty() ? 0 : pages_.PageIndexForY(y, 0);
}

bool KsDocView::positionToY(const ldomPosition& position, int& y) {
    if (!doc_ || position.isNull()) return false;
    ldomDocumentGeometry geometry(*doc_, blockFormatter());
    return geometry.positionTop(position, y);
}

ldomPosition KsDocView::positionAtY(int y) {
    if (!doc_) return ldomPosition();
    ldomDocumentGeometry geometry(*doc_, blockFormatter());
    return geometry.positionAt(0, y, 1);
}

int KsDocView::pageTotal() {
    checkRender();
    return pages_.count();
}

int KsDocView::currentPageIndex() {
    placePosition();
    // In scroll mode, or before a page is chosen (page_ negative), the page comes from the scroll
    // offset.
    if (pageMode() && page_ >= 0) return page_;
    return pageIndexForY(scrollY_);
}

int KsDocView::currentY() {
    placePosition();
    // In page mode the place is the top of the shown page, not the raw scroll offset.
    if (pageMode() && pageIndexValid(page_)) return pages_[page_].start;
    return scrollY_;
}

int KsDocView::documentHeight() {
    checkRender();
    if (!doc_ || !doc_->getRootNode()) return 0;
    // The document is as tall as the root element's bottom edge.
    return ldomDocumentGeometry::elementRect(doc_->getRootNode()).bottom;
}

void KsDocView::placePosition() {
    checkRender();
    // Placement happens once per layout. Resize, setPageMargins, toggleViewMode and chooseFontSize
    // clear posPlaced_ to force a new one.
    if (posPlaced_) return;
    // The flag is set before moving because scrollTo and showPage call topPosition, which calls
    // back into this method.
    posPlaced_ = true;
    int y = 0;
    // The bookmark is restored with Remember::No so it is not replaced by the nearest page top. A
    // bookmark that cannot be placed falls back to the start of the book.
    if (!currentBookmark_.isNull() && positionToY(currentBookmark_, y)) {
        if (pageMode())
            showPage(pageIndexForY(y), Remember::No);
        else
            scrollTo(y, Remember::No);
        return;
    }
    if (pageMode())
        showPage(0, Remember::Yes);
    else
        scrollTo(0, Remember::No);
}

ldomPosition KsDocView::topPosition() {
    placePosition();
    if (pageMode())
        return pageIndexValid(page_) ? positionAtY(pages_[page_].start) : ldomPosition();
    return positionAtY(scrollY_);
}

bool KsDocView::scrollTo(int y, Remember remember) {
    checkRender();
    // Placed from here on: a later query must not take the reader back to the old place.
    posPlaced_ = true;
    if (pageMode()) {
        int index = pageIndexForY(y);
        // A two-page spread always starts on an even page; for example, index 5 becomes 4.
        if (visiblePages() == 2) index &= ~1;
        if (pageIndexValid(index)) {
            scrollY_ = pages_[index].start;
            page_ = index;
        } else {
            scrollY_ = 0;
            page_ = 0;
        }
    } else {
        const int height = documentHeight();
        // Clamping keeps the last screen full. With height 5000 and dy_ 800, y 4500 becomes 4200.
        // A document shorter than the screen goes negative here and then to 0.
        if (y > height - dy_) y = height - dy_;
        if (y < 0) y = 0;
        scrollY_ = y;
        const int index = pageIndexForY(y);
        // A y past the page list leaves page_ at -1, and currentPageIndex then derives the page
        // from scrollY_.
        page_ = pageIndexValid(index) ? index : -1;
    }
    if (remember == Remember::Yes) currentBookmark_ = topPosition();
    posPlaced_ = true;
    refreshScrollState();
    return true;
}

bool KsDocView::showPage(int index, Remember remember) {
    checkRender();
    if (pages_.empty()) return false;
    posPlaced_ = true;
    bool result = true;
    if (pageMode()) {
        result = pageIndexValid(index);
        // result records whether the asked page existed, but the nearest page is still shown. For
        // example, 120 in a 100-page book shows page 99, or 98 in a two-page spread.
        index = std::clamp(index, 0, pages_.count() - 1);
        if (visiblePages() == 2) index &= ~1;
    }
    // In scroll mode the index is not clamped, so an index out of range resets the view to the
    // top.
    if (!pageIndexValid(index)) {
        page_ = 0;
        scrollY_ = 0;
        result = false;
    } else {
        page_ = index;
        scrollY_ = pages_[index].start;
    }
    if (remember == Remember::Yes) currentBookmark_ = topPosition();
    refreshScrollState();
    // Bookmark ranges are rebuilt only when the asked page was shown.
    if (result) rebuildBookmarkRanges();
    return result;
}

bool KsDocView::turnPages(int count) {
    if (pageMode()) {
        const int before = currentPageIndex();
        // A single turn in a two-page spread moves by two pages.
        showPage(before + count * visiblePages(), Remember::Yes);
        // The result is false when nothing moved, as at either end of the book.
        return currentPageIndex() != before;
    }
    const int before = currentY();
    // Scroll mode turns by one screen height; scrollTo clamps at both ends.
    scrollTo(before + count * dy_, Remember::Yes);
    return currentY() != before;
}

void KsDocView::toggleViewMode() {
    viewMode_ = pageMode() ? KsViewMode::Scroll : KsViewMode::Pages;
    settings_->writeInt(PROP_PAGE_VIEW_MODE, static_cast<int>(viewMode_));
    // Whether two pages fit depends on the mode, so the page rectangles are redone before the
    // relayout.
    computePageRects();
    invalidateLayout();
    posPlaced_ = false;
}

void KsDocView::jumpToBookmark(const ldomPosition& position) {
    checkRender();
    int y = 0;
    if (positionToY(position, y)) {
        if (pageMode())
            showPage(pageIndexForY(y), Remember::No);
        else
            scrollTo(y, Remember::No);
    }
    // The bookmark is stored even when it cannot be placed now, so a later placePosition tries it
    // again.
    currentBookmark_ = position;
}

// ---- Font size ----

void KsDocView::chooseFontSize(int size) {
    // Only sizes from fontSizes_ are used; an asked size goes to the nearest one in the list.
    const int chosen = NearestFontSize(fontSizes_, size);
    if (chosen == fontSize_) return;
    fontSize_ = chosen;
    settings_->writeInt(PROP_FONT_SIZE, chosen);
    // Two pages side by side need room for the new size.
    computePageRects();
    invalidateLayout();
    posPlaced_ = false;
    clearPageImageCache();
}

void KsDocView::stepFontSize(int direction) {
    // A size the allowed list maps back to the current one is skipped; 15 tries reach past the
    // widest gap of the list.
    constexpr int kMaxTries = 15;
    constexpr int kSmallestTried = 12;
    if (!font_) return;
    int size = fontSize_;
    // The size moves one unit at a time in the given direction until it maps to a different
    // allowed size. Going down, the search stops once the size falls below 12.
    for (int i = 0; i < kMaxTries; ++i) {
        size += direction;
        const int nearest = NearestFontSize(fontSizes_, size);
        if (nearest != fontSize_) {
            chooseFontSize(nearest);
            return;
        }
        if (size < kSmallestTried) return;
    }
}

// ---- Scroll bar ----

void KsDocView::refreshScrollState() {
    if (pageMode()) {
        // In page mode the scroll bar counts pages from page_.
        scrollState_ = PageModeScrollState(page_, visiblePages(), pages_.count());
        positionText_ = PageModePositionText(page_, pages_.count());
        return;
    }
    const int height = documentHeight();
    scrollState_ = ScrollModeScrollState(scrollY_, height, dy_);
    positionText_ = ScrollModePositionText(scrollY_, height);
}

int KsDocView::scrollValueToY(int value) {
    checkRender();
    if (pageMode()) {
        if (pages_.empty()) return 0;
        const int64_t index =
            std::clamp<int64_t>(int64_t{value} * visiblePages(), 0, pages_.count() - 1);
        return pages_[static_cast<int>(index)].start;
    }
    const int height = documentHeight();
    // A scroll mode value is y shifted right by scrollState_.shift, so it is shifted back here.
    // The shift is kept within 0..30 so that the shift stays defined. The result is clamped into
    // the document height.
    const int64_t y = int64_t{value} << std::clamp(scrollState_.shift, 0, 30);
    return static_cast<int>(std::clamp<int64_t>(y, 0, height));
}
