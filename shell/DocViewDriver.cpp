/*
 * Forwards the window's requests to the engine's KsDocView and turns its answers into plain
 * values: scroll bar numbers, the pages on screen, a pixel image of the screen, and UTF-8 strings.
 * Mouse selection keeps its state in the window's MouseSelection. BeginSelection sets the anchor,
 * and ExtendSelection grows a sorted range from it and marks it in the view. Moves to links and
 * contents entries pass Remember::Yes, so HistoryBack can return from them.
 */
#include "shell/DocViewDriver.h"

#include <algorithm>

#include "engine/core/StringConvert.h"
#include "engine/dom/KsContentsEntry.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomPathPosition.h"
#include "engine/view/DocViewCommands.h"

bool DocViewDriver::HasDocument() const {
    return view_.getDocument() != nullptr;
}

bool DocViewDriver::HasPages() {
    return HasDocument() && view_.pageTotal() > 0;
}

void DocViewDriver::Resize(int width, int height) {
    // A window not yet on the screen reports no size; the view keeps its own until it has one.
    if (width <= 0 || height <= 0) return;
    view_.Resize(width, height);
}

void DocViewDriver::LayOut() {
    view_.checkRender();
}

int DocViewDriver::DoCommand(int code, int param) {
    return view_.doCommand(code, param);
}

void DocViewDriver::StepFontSize(int direction) {
    view_.stepFontSize(direction);
}

void DocViewDriver::HistoryBack() {
    (void)view_.historyBack();
}

void DocViewDriver::StepLink(int direction) {
    // Any direction that is not negative, zero included, steps to the next link.
    if (direction < 0)
        (void)view_.prevPageLink(true);
    else
        (void)view_.nextPageLink(true);
}

void DocViewDriver::FollowActiveLink() {
    (void)view_.followActiveLink();
}

DocViewDriver::ScrollState DocViewDriver::RefreshScrollState() {
    // The place is settled (and the layout made) before the scroll bar is read from it.
    (void)view_.currentPageIndex();
    view_.refreshScrollState();
    const KsScrollState& state = view_.getScrollState();
    return {state.position, state.maximum, state.pageSize};
}

int DocViewDriver::ScrollValueToY(int value) {
    return view_.scrollValueToY(value);
}

int DocViewDriver::CurrentY() {
    return view_.currentY();
}

int DocViewDriver::PageIndex() {
    return view_.currentPageIndex();
}

int DocViewDriver::PageCount() {
    return view_.pageTotal();
}

ScreenPages DocViewDriver::ShownPages() {
    ScreenPages screen;
    if (!HasPages()) return screen;
    screen.first = PageIndex();
    screen.wholePages = PageMode();
    const int lastPage = PageCount() - 1;
    // Example in page mode: first page 10, two visible pages and 40 pages give last page 11; with
    // first page 39 the clamp keeps last at 39. In scroll mode the last page is the one holding
    // the bottom pixel row, CurrentY + height - 1.
    if (screen.wholePages)
        screen.last = std::min(screen.first + view_.visiblePages() - 1, lastPage);
    else
        screen.last = view_.getPageList().PageIndexForY(CurrentY() + view_.getHeight() - 1, 0);
    // Keeps the range from running backwards when the lookup gives an earlier page.
    screen.last = std::max(screen.last, screen.first);
    return screen;
}

bool DocViewDriver::PageMode() const {
    return view_.getViewMode() == KsViewMode::Pages;
}

void DocViewDriver::SetPageMode(bool pages) {
    if (PageMode() != pages) view_.doCommand(DCMD_SWITCH_VIEW_MODE, 0);
}

namespace {

// Receives the rows of a buffer that is not 32-bit colour.
class RowCopy final : public KsWindowSurface {
public:
    RowCopy(std::vector<uint32_t>& pixels, int width, int height)
        : pixels_(pixels), width_(width), height_(height) {}
    void PutRow(int x, int y, const uint32_t* row, int count) override {
        // Rows or start points outside the buffer are dropped, and a row running past the right
        // edge is cut, so the copy never writes beyond width * height pixels.
        if (y < 0 || y >= height_ || x < 0 || x >= width_) return;
        count = std::min(count, width_ - x);
        std::copy(row, row + count, pixels_.begin() + static_cast<size_t>(y) * width_ + x);
    }

private:
    std::vector<uint32_t>& pixels_;
    int width_;
    int height_;
};

}  // namespace

DocViewDriver::ScreenImage DocViewDriver::CurrentScreen() {
    ScreenImage screen;
    if (!HasDocument()) return screen;
    screen.image = view_.getScreenImage(0);
    if (!screen.image) return screen;
    KsDrawBuf& buffer = screen.image->buffer();
    screen.width = buffer.GetWidth();
    screen.height = buffer.GetHeight();
    if (screen.width <= 0 || screen.height <= 0) return screen;
    const KsDrawBuf& rows = buffer;
    // A 32-bit buffer of a single row takes the copy path, because the stride is measured as the
    // distance from row 0 to row 1.
    if (buffer.GetBitsPerPixel() == 32 && screen.height > 1) {
        // The colour buffer's rows are the window's pixels already: no copy, whichever way its
        // rows run.
        const auto* top = reinterpret_cast<const uint32_t*>(rows.GetScanLine(0));
        const auto* next = reinterpret_cast<const uint32_t*>(rows.GetScanLine(1));
        screen.pixels = top;
        screen.stride = next - top;
        return screen;
    }
    // Pixels start white, so any part the buffer does not draw shows white. The copy's rows are
    // packed, so the stride is the width.
    screen.copy.assign(static_cast<size_t>(screen.width) * screen.height, 0xFFFFFF);
    RowCopy surface(screen.copy, screen.width, screen.height);
    buffer.DrawToWindow(&surface, 0, 0, 0, nullptr);
    screen.pixels = screen.copy.data();
    screen.stride = screen.width;
    return screen;
}

ldomPosition DocViewDriver::PositionAt(int x, int y) {
    return view_.pointToPosition(KsPoint{x, y});
}

void DocViewDriver::BeginSelection(int x, int y) {
    if (!selection_) return;
    selection_->Reset();
    selection_->anchor = PositionAt(x, y);
    view_.unmarkAll();
}

void DocViewDriver::ExtendSelection(int x, int y) {
    if (!selection_) return;
    const ldomPosition here = PositionAt(x, y);
    // A point with no text position leaves the selection as it was.
    if (here.isNull()) return;
    // Pressed over a margin: the selection starts where the drag first reaches text.
    if (selection_->anchor.isNull()) selection_->anchor = here;
    ldomXRange range(selection_->anchor, here);
    // Sorting lets the drag run backwards from the anchor. An unchanged range returns before the
    // view is marked again.
    range.sort();
    if (range == selection_->range) return;
    selection_->range = range;
    if (range.isEmpty())
        view_.unmarkAll();
    else
        view_.markRange(range);
}

void DocViewDriver::SelectAll() {
    ldomDocument* document = view_.getDocument();
    if (!document || !document->getRootNode()) return;
    // The document from its first to its last position, whatever the screen shows: no window
    // point is needed, so a margin or a page header cannot leave an end without a position.
    const ldomXRange all = ldomXRange::ofNode(document->getRootNode());
    if (all.isNull()) return;
    // Without a MouseSelection the view is still marked; only the window's copy of the range is
    // not kept.
    if (selection_) {
        selection_->Reset();
        selection_->range = all;
    }
    view_.markRange(all);
}

std::string DocViewDriver::SelectedText() {
    return String16ToUtf8(view_.getSelectionText()).CStr();
}

std::string DocViewDriver::LinkAt(int x, int y) {
    if (!HasDocument()) return "";
    return String16ToUtf8(view_.linkAtPoint(KsPoint{x, y})).CStr();
}

bool DocViewDriver::GoLink(const std::string& link) {
    if (link.empty()) return false;
    return view_.goLink(Utf8ToString16(link.c_str()), Remember::Yes);
}

bool DocViewDriver::GoToContentsEntry(int index) {
    ldomDocument* document = view_.getDocument();
    // The table is flattened again on each call, so the index is matched against the current
    // contents. A negative or too large index returns false without moving.
    if (!document || index < 0) return false;
    std::vector<KsContentsEntry*> entries;
    document->getToc()->flatten(entries);
    if (index >= static_cast<int>(entries.size())) return false;
    return view_.goToPosition(entries[static_cast<size_t>(index)]->getPosition(), Remember::Yes);
}
