// The page header: title and author at the left, page numbers, reading percentage, battery and
// clock at the right, and the position bar with the chapter marks along its bottom.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/view/KsDocView.h"
#include "engine/view/PageHeaderText.h"

namespace {

// Space for the header text around the header font, in pixels.
constexpr int kPageHeaderPadding = 4;
// The header lies this far inside the page rectangle at the left, top and right.
constexpr int kHeaderInset = 4;
// The position bar is the header's lowest strip.
constexpr int kPositionBarHeight = 6;
// The left-hand text keeps this far from what is drawn at the right.
constexpr int kTitleGap = 10;
constexpr int kWholeBook = 10000;
// Chapter marks closer than this (in pixels on average) would run into one another.
constexpr int kMinChapterMarkSpacing = 5;

void DrawText(KsFont& font, KsDrawBuf& buffer, int x, int y, const string16& text) {
    if (text.Empty()) return;
    font.DrawTextRun(&buffer, x, y, text.CStr(), text.Length(), '?', nullptr, KsAddHyphen::No, 0);
}

}  // namespace

int KsDocView::pageHeaderHeight() const {
    if (pageHeaderFlags_ == 0 || !headerFont_) return 0;
    // The text line, then the position bar as a strip of its own below it: the bar would
    // otherwise run through the descenders of the title.
    return headerFont_->getHeight() + kPageHeaderPadding + kPositionBarHeight;
}

void KsDocView::setPageHeaderFlags(int flags) {
    if (flags == pageHeaderFlags_) return;
    // The header's height is part of the page height: the text is laid out again.
    const bool heightChanged = (flags == 0) != (pageHeaderFlags_ == 0);
    pageHeaderFlags_ = flags;
    clearPageImageCache();
    if (heightChanged) {
        invalidateLayout();
        posPlaced_ = false;
    }
}

KsRect KsDocView::pageHeaderRect(int pageIndex) const {
    const KsRect& page = pageRectFor(pageIndex);
    KsRect rect{page.left + kHeaderInset, page.top + kHeaderInset, page.right - kHeaderInset,
                page.top + pageHeaderHeight()};
    if (pageIndex == 0 && showCover_) rect.bottom = 0;
    return rect;
}

KsRect KsDocView::positionBarRect(int pageIndex) const {
    KsRect rect = pageHeaderRect(pageIndex);
    rect.top = rect.bottom - kPositionBarHeight;
    return rect;
}

bool KsDocView::setBatteryState(int state) {
    if (state == batteryState_) return false;
    LogInfo("New battery state: %d", state);
    batteryState_ = state;
    clearPageImageCache();
    return true;
}

string16 KsDocView::clockText() {
    if (!fixedClockText_.Empty()) return fixedClockText_;
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (!local) return string16();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", local->tm_hour, local->tm_min);
    return string16(text);
}

void KsDocView::setFixedClockText(const string16& text) {
    if (text == fixedClockText_) return;
    fixedClockText_ = text;
    clearPageImageCache();
}

void KsDocView::drawPositionBar(KsDrawBuf& buffer, int pageIndex, int flags, uint32_t color) {
    const KsRect bar = positionBarRect(pageIndex);
    const int width = bar.right - bar.left;
    if (width <= 0) return;
    if (visiblePages() == 2 && !(pageIndex & 1)) {
        // The left page of a spread has a plain line; the right one shows the progress.
        buffer.FillRect(bar.left, bar.bottom - 2, bar.right, bar.bottom - 1, color);
        return;
    }
    const int64_t progress = int64_t{pagePercent(pageIndex)} * width / kWholeBook;
    std::vector<int> markColumns;
    if (flags & PGHDR_CHAPTER_MARKS) {
        const std::vector<int>& marks = getChapterMarks();
        if (static_cast<int>(marks.size()) < width / kMinChapterMarkSpacing)
            for (const int mark : marks)
                markColumns.push_back(bar.left +
                                      static_cast<int>(int64_t{width - 1} * mark / kWholeBook));
    }
    std::sort(markColumns.begin(), markColumns.end());
    for (int x = bar.left; x < bar.right; ++x) {
        const bool done = x - bar.left < progress;
        int thickness = done ? 3 : 1;
        if (std::binary_search(markColumns.begin(), markColumns.end(), x))
            thickness = done ? 0 : 3;  // a mark inside the progress is a gap in it
        if (thickness == 0) continue;
        buffer.FillRect(x, bar.bottom - (thickness / 2 + 2), x + 1, bar.bottom + thickness / 2 - 1,
                        color);
    }
}

void KsDocView::drawPageHeader(KsDrawBuf& buffer, const KsRect& rect, int pageIndex, int flags,
                               int pageCount) {
    if (!headerFont_ || rect.bottom <= rect.top || rect.right <= rect.left) return;
    KsFont& font = *headerFont_;
    KsRect savedClip;
    buffer.GetClipRect(&savedClip);
    buffer.SetClipRect(&rect);
    const uint32_t color = headerTextColor_ == 0xFF000000 ? textColor_ : headerTextColor_;
    buffer.SetTextColor(color);

    drawPositionBar(buffer, pageIndex, flags, color);

    // The text is centred in the header above the position bar.
    const int height = rect.bottom - rect.top - kPositionBarHeight;
    const int y = rect.top + (height - font.getHeight()) / 2;
    int right = rect.right;
    const string16 info =
        HeaderPageInfo(flags, pageIndex, pageCount, pagePercent(pageIndex), batteryState_);
    if (!info.Empty()) {
        const int width = HeaderTextWidth(font, info);
        DrawText(font, buffer, right - width, y, info);
        right -= width + height / 2;
    }
    if (flags & PGHDR_CLOCK) {
        clockText_ = clockText();
        const int width = HeaderTextWidth(font, clockText_);
        DrawText(font, buffer, right - width - 2, y, clockText_);
        right -= width + height / 2 + 2;
    }
    string16 author =
        (flags & PGHDR_AUTHOR) ? docProps_->readTextOr("doc.authors", string16()) : string16();
    string16 title =
        (flags & PGHDR_TITLE) ? docProps_->readTextOr("doc.title", string16()) : string16();
    // A book without author and title is named by its file.
    if (author.Empty() && title.Empty() && (flags & PGHDR_TITLE))
        title = docProps_->readTextOr("doc.file.name", string16());
    const int freeWidth = right - rect.left - kTitleGap;
    const string16 text = HeaderTitleText(font, author, title, pageIndex, freeWidth);
    if (!text.Empty()) {
        const KsRect textClip{rect.left, rect.top, std::max(right - kTitleGap, rect.left),
                              rect.bottom};
        buffer.SetClipRect(&textClip);
        DrawText(font, buffer, rect.left, y, text);
    }
    buffer.SetClipRect(&savedClip);
    buffer.SetTextColor(textColor_);
}
