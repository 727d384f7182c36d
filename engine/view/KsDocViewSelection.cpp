// The selection: ranges kept by the document, their highlight in document coordinates, the node
// position under a window point, and word-wise selection moves.
#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomPathPosition.h"
#include "engine/dom/ldomWordMoves.h"
#include "engine/load/BookFileFacts.h"
#include "engine/view/KsDocView.h"

namespace {

// The flag of a selected range. The highlight keeps only ranges with a flag set, so a selection
// without it would be chosen but never shown, and the view could not move to a search hit.
constexpr uint32_t kSelectedRangeFlag = 1;

ldomXRange Selected(const ldomXRange& range) {
    ldomXRange selected = range;
    // A range that already has flags keeps them; only a zero flag word is set to
    // kSelectedRangeFlag.
    if (selected.getFlags() == 0) selected.setFlags(kSelectedRangeFlag);
    return selected;
}

const char* TrueFalse(bool value) {
    return value ? "true" : "false";
}

// A range in the log: "start - end".
std::string RangeText(const ldomXRange& range) {
    return Utf8ForLog(range.getStart().toString()) + " - " + Utf8ForLog(range.getEnd().toString());
}

}  // namespace

void KsDocView::markWord(const ldomTextSpan& word) {
    // Each mark method clears this before any early return, so the next updateSelections splits
    // overlaps.
    selectionIsSearchHits_ = false;
    if (!doc_ || word.isNull()) return;
    // A word always gets kSelectedRangeFlag, replacing any flags of its own.
    const ldomXRange range(word.getStartPosition(), word.getEndPosition(), kSelectedRangeFlag);
    ldomXRangeList& selections = doc_->getSelections();
    selections.clear();
    selections.add(range);
    updateSelections();
}

void KsDocView::markRange(const ldomXRange& given) {
    selectionIsSearchHits_ = false;
    if (!doc_ || !given.isValid()) return;
    const ldomXRange range = Selected(given);
    ldomXRangeList& selections = doc_->getSelections();
    // The range is compared after Selected, so re-marking the same single range leaves the
    // highlight and the page images as they are.
    if (selections.length() == 1 && selections[0] == range) return;
    selections.clear();
    selections.add(range);
    updateSelections();
}

void KsDocView::markWords(const std::vector<ldomTextSpan>& words) {
    selectionIsSearchHits_ = false;
    if (!doc_) return;
    ldomXRangeList& selections = doc_->getSelections();
    selections.clear();
    // Null words are skipped. A list of only null words still clears the old selection.
    for (const ldomTextSpan& word : words)
        if (!word.isNull())
            selections.add(
                ldomXRange(word.getStartPosition(), word.getEndPosition(), kSelectedRangeFlag));
    updateSelections();
}

void KsDocView::markRanges(const ldomXRangeList& ranges) {
    selectionIsSearchHits_ = false;
    if (!doc_) return;
    ldomXRangeList& selections = doc_->getSelections();
    // Clearing an already empty selection would only clear the page images, so the method returns
    // early.
    if (selections.empty() && ranges.empty()) return;
    selections.clear();
    for (const ldomXRange& range : ranges)
        if (range.isValid()) selections.add(Selected(range));
    updateSelections();
}

void KsDocView::unmarkAll() {
    selectionIsSearchHits_ = false;
    if (!doc_) return;
    doc_->getSelections().clear();
    updateSelections();
}

void KsDocView::updateSelections() {
    // The page images are cleared on every call, even when no selection remains.
    checkRender();
    clearPageImageCache();
    selectionMarks_.clear();
    if (!doc_) return;
    const ldomXRangeList& selections = doc_->getSelections();
    LogDebug("updateSelections() : selection count = %d", static_cast<int>(selections.length()));
    // With no document or no ranges, selectionMarks_ stays empty.
    if (selections.empty()) return;
    const ldomDocumentGeometry geometry(*doc_, blockFormatter());
    // Search hits are apart and in order already: splitting them (a comparison of paths for
    // every pair) would cost seconds on a screen of a few hundred hits.
    selectionMarks_ = geometry.markedRanges(ldomXRangeList(
        selections, selectionIsSearchHits_ ? RangeListCopy::AsIs : RangeListCopy::SplitOverlaps));
}

const ldomXRange* KsDocView::getSelection() const {
    if (!doc_ || doc_->getSelections().empty()) return nullptr;
    // Only the first range of the document's list counts as the selection.
    return &doc_->getSelections()[0];
}

string16 KsDocView::getSelectionText() const {
    const ldomXRange* selection = getSelection();
    return selection ? selection->getRangeText('\n') : string16();
}

ldomPosition KsDocView::pointToPosition(KsPoint point) {
    checkRender();
    if (!doc_ || !layoutValid_) return ldomPosition();
    // The window shows the view turned; turn the point back into the view's own frame.
    const int w = dx_;
    const int h = dy_;
    int x = point.x;
    int y = point.y;
    // The window point is mapped into the view's own frame for each turn. For example, at angle 1
    // with w 600, the window point (10, 20) maps to (579, 10).
    switch (rotateAngle_ & 3) {
        case 1:
            x = w - point.y - 1;
            y = point.x;
            break;
        case 2:
            x = w - point.x - 1;
            y = h - point.y - 1;
            break;
        case 3:
            x = point.y;
            y = h - point.x - 1;
            break;
        default:
            break;
    }
    const ldomDocumentGeometry geometry(*doc_, blockFormatter());
    if (!pageMode()) {
        // A point in a side margin has no position. Otherwise the view-relative y becomes document
        // y by adding scrollY_.
        if (x < margins_.left || x >= w - margins_.right) return ldomPosition();
        return geometry.positionAt(x - margins_.left, scrollY_ + y, 0);
    }
    const int page = currentPageIndex();
    const int shown = visiblePages();
    for (int k = 0; k < shown; ++k) {
        // Two pages side by side: the right one exists only when the list goes on.
        if (!pageIndexValid(page + k)) break;
        const KsPageRecord& record = pages_[page + k];
        const KsRect& rect = pageRects_[k];
        const bool cover = record.type == KsPageType::Cover;
        const int left = rect.left + margins_.left;
        // The page header is skipped except on a cover page.
        const int top = rect.top + margins_.top + (cover ? 0 : pageHeaderHeight());
        const int right = rect.right - margins_.right;
        const int bottom = rect.bottom - margins_.bottom;
        if (x < left || x >= right || y < top || y >= bottom) continue;
        // The window y maps into the document from the page's start. For example, with
        // record.start 12000, top 40 and y 140, the document y is 12100.
        return geometry.positionAt(x - left, record.start + (y - top), 0);
    }
    return ldomPosition();
}

ldomXRange KsDocView::firstWordOfScreen() {
    int top = 0;
    int bottom = 0;
    if (!doc_ || !screenBand(top, bottom)) return ldomXRange();
    const ldomXRange band = bandRange(top, bottom);
    if (band.isNull()) return ldomXRange();
    // The word that starts at or after the band's start.
    ldomPosition start = band.getStart();
    // If the band does not start on a visible word, the start moves to the next one.
    if (!isVisibleWordStart(start) && !nextVisibleWordStart(start)) return ldomXRange();
    ldomPosition end = start;
    if (!nextVisibleWordEnd(end)) return ldomXRange();
    return ldomXRange(start, end);
}

bool KsDocView::moveSelectionBound(SelectionBound bound, int distance) {
    const bool left = bound == SelectionBound::Start;
    LogDebug("Changing selection by words: bound=%s dir=%d distance=%d", left ? "left" : "right",
             distance < 0 ? -1 : 1, distance < 0 ? -distance : distance);
    if (!doc_) return false;
    ldomXRange range;
    if (const ldomXRange* selection = getSelection()) range = *selection;
    // With no selection, the first word of the screen is selected instead and counts as a move,
    // whatever the distance.
    if (range.isNull()) {
        range = firstWordOfScreen();
        if (range.isNull()) return false;
        markRange(range);
        return true;
    }
    ldomPosition moving = left ? range.getStart() : range.getEnd();
    // The bound moves one word per step, |distance| steps in all, and stops early at the edge of
    // the text.
    for (int step = 0; step < std::abs(distance); ++step) {
        bool moved;
        if (left && distance < 0) {
            moved = prevVisibleWordStart(moving);
            LogDebug("prevVisibleWordStart returned %s", TrueFalse(moved));
        } else if (left) {
            moved = nextVisibleWordStart(moving);
            LogDebug("nextVisibleWordStart returned %s", TrueFalse(moved));
        } else if (distance < 0) {
            moved = prevVisibleWordEnd(moving);
            LogDebug("prevVisibleWordEnd returned %s", TrueFalse(moved));
        } else {
            moved = nextVisibleWordEnd(moving);
            LogDebug("nextVisibleWordEnd returned %s", TrueFalse(moved));
        }
        if (!moved) break;
    }
    // A bound never reaches the other one: the selection keeps at least part of a word.
    const ldomPosition& other = left ? range.getEnd() : range.getStart();
    // The moved start must stay strictly before the end, and the moved end strictly after the
    // start. Otherwise nothing changes and the method returns false.
    if (ComparePositions(moving, other) * (left ? 1 : -1) >= 0) return false;
    // The range keeps the old selection's flags.
    const ldomXRange changed(left ? moving : other, left ? other : moving, range.getFlags());
    LogDebug("Sel: %s", RangeText(changed).c_str());
    // An unchanged range returns false without re-marking.
    if (changed == range) return false;
    markRange(changed);
    return true;
}

bool KsDocView::moveSelectionByWords(int distance) {
    LogDebug("Changing selection by words: bound=%s dir=%d distance=%d", "left",
             distance < 0 ? -1 : 1, distance < 0 ? -distance : distance);
    if (!doc_) return false;
    const ldomXRange* selection = getSelection();
    if (!selection || selection->isNull()) {
        const ldomXRange first = firstWordOfScreen();
        if (first.isNull()) return false;
        markRange(first);
        return true;
    }
    ldomPosition start = selection->getStart();
    const uint32_t flags = selection->getFlags();
    // The selection's start moves by words and the selection becomes the single word found there,
    // so its length is not kept.
    for (int step = 0; step < std::abs(distance); ++step) {
        const bool moved = distance < 0 ? prevVisibleWordStart(start) : nextVisibleWordStart(start);
        LogDebug("%s returned %s", distance < 0 ? "prevVisibleWordStart" : "nextVisibleWordStart",
                 TrueFalse(moved));
        if (!moved) break;
    }
    ldomPosition end = start;
    // With no word end after the new start there is nothing to select, and the old selection
    // stays.
    if (!nextVisibleWordEnd(end)) return false;
    const ldomXRange changed(start, end, flags);
    LogDebug("Sel: %s", RangeText(changed).c_str());
    // The original flags are kept, so a search-hit flag or a custom flag survives the move.
    if (changed == *selection) return false;
    markRange(changed);
    return true;
}
