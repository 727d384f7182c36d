// The reader's text search: every hit of a text in the book with its page, stepping through them
// from the screen, and the highlight of the screen's hits with the current one marked.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/dom/ldomDocument.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/layout/BlockBox.h"
#include "engine/layout/FormattedText.h"
#include "engine/layout/FormattedTextCache.h"
#include "engine/view/KsDocView.h"

namespace {

// The flags of a highlighted hit, and of the current one (drawn differently).
constexpr uint32_t kHitFlag = 1;
// The current hit also carries kHitFlag. currentHitOnScreen finds it in selectionMarks_ by
// MARK_CURRENT_HIT.
constexpr uint32_t kCurrentHitFlags = kHitFlag | MARK_CURRENT_HIT;

// Snippet units on either side of a hit.
constexpr int kSnippetContext = 40;

// The page holding document y, as KsPageList::PageIndexForY(y, 0) finds it, by halving (the
// pages follow each other down the document): a search places tens of thousands of hits.
int PageOfY(const KsPageList& pages, int y) {
    // The search finds the first page whose end lies below y. A y past every page gives the last
    // page. For example, with pages ending at 100, 200 and 300, y 150 gives 1, y 200 gives 2 and y
    // 999 gives 2.
    if (pages.empty()) return 0;
    int lo = 0;
    int hi = pages.count() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (pages[mid].end() <= y)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

}  // namespace

const SearchResults& KsDocView::searchAll(const string16& text, SearchCase searchCase) {
    checkRender();
    const bool sameSearch = searchResults_.text == text && searchResults_.searchCase == searchCase;
    // The stored result is reused only when the text, the case, the layout number and the document
    // number all match.
    if (sameSearch && searchResultsLayout_ == layoutNumber_ && searchTextDocument_ == documentNumber_)
        return searchResults_;
    // The current hit survives only a repeat of the same text and case.
    const int current = sameSearch ? searchResults_.current : -1;
    searchResults_ = SearchResults();
    searchResults_.text = text;
    searchResults_.searchCase = searchCase;
    searchResultsLayout_ = layoutNumber_;
    // Any pending wrap belongs to the old result set, so it is cleared.
    pendingWrap_ = 0;
    const std::vector<unit16> pattern = SearchPattern(text, searchCase);
    // An empty pattern or an over-long text marks the result refused, which tells it apart from a
    // search with no hits.
    if (pattern.empty() || text.Length() > kMaxSearchTextUnits) {
        searchResults_.refused = true;
        return searchResults_;
    }
    if (!doc_ || !layoutValid_) return searchResults_;
    // The flattened text is rebuilt when the document or layout changes. The page-break cache is
    // cleared with it because its keys are block indexes into that text.
    if (!searchText_ || searchTextDocument_ != documentNumber_ || searchTextLayout_ != layoutNumber_) {
        searchText_ = SearchText::build(*doc_);
        searchPageBreaks_.clear();
        searchTextDocument_ = documentNumber_;
        searchTextLayout_ = layoutNumber_;
    }
    // FindAllHits stops at kMaxSearchHits and then sets capped.
    searchResults_.hits =
        FindAllHits(*searchText_, pattern, searchCase, kMaxSearchHits, searchResults_.capped);
    if (searchResults_.capped)
        LogInfo("search: stopped at %d hits", static_cast<int>(searchResults_.hits.size()));
    placeSearchHits();
    // The same search after a new layout keeps its current hit (the hits are the same).
    if (current < static_cast<int>(searchResults_.hits.size())) searchResults_.current = current;
    return searchResults_;
}

void KsDocView::placeSearchHits() {
    std::vector<SearchHit>& hits = searchResults_.hits;
    if (hits.empty() || !searchText_) return;
    const std::vector<SearchText::Block>& blocks = searchText_->blocks();
    size_t block = 0;
    size_t placedBlock = blocks.size();
    KsRect rect;
    int blockPage = 0;
    const SearchPageBreaks* breaks = nullptr;
    for (SearchHit& hit : hits) {
        // The block index only moves forward, so hits are taken in the order of their start units.
        // Each hit lands in the last block that starts at or before it.
        while (block + 1 < blocks.size() && blocks[block + 1].start <= hit.start)
            ++block;
        // Geometry and page breaks are worked out once per block, however many hits the block
        // holds.
        if (block != placedBlock) {
            placedBlock = block;
            rect = ldomDocumentGeometry::elementRect(blocks[block].element);
            blockPage = PageOfY(pages_, rect.top);
            // The bottom edge is exclusive, so the last page is found from bottom - 1. An empty
            // rectangle stays on its first page.
            const int lastPage = rect.bottom > rect.top ? PageOfY(pages_, rect.bottom - 1) : blockPage;
            // Page breaks are looked up only for a block that spans more than one page.
            breaks = lastPage > blockPage
                         ? &blockPageBreaks(static_cast<int>(block), rect, blockPage, lastPage)
                         : nullptr;
        }
        hit.y = rect.top;
        hit.page = blockPage;
        // A block broken over pages: the page whose first unit comes last before the hit.
        if (!breaks) continue;
        // The break units rise in order, so the last one at or before the hit decides its page.
        // For example, with units {500, 900} on pages {4, 5}, a hit at unit 950 goes to page 5 at
        // that page's top. A hit at 300 keeps the block's first page and top.
        for (size_t k = 0; k < breaks->units.size() && breaks->units[k] <= hit.start; ++k) {
            hit.page = breaks->pages[k];
            hit.y = pages_[hit.page].start;
        }
    }
}

const SearchPageBreaks& KsDocView::blockPageBreaks(int block, const KsRect& rect, int firstPage,
                                                   int lastPage) {
    auto found = searchPageBreaks_.find(block);
    // Results are kept per block index. A block whose text cannot be formatted is stored with no
    // breaks, so it is not formatted again.
    if (found != searchPageBreaks_.end()) return found->second;
    SearchPageBreaks& breaks = searchPageBreaks_[block];
    ldomNode* element = searchText_->blocks()[static_cast<size_t>(block)].element;
    const BlockPaddings paddings = PaddingsOf(doc_->styles(), element, (rect.right - rect.left));
    const FormattedText* text =
        buildFormattedText(element, std::max((rect.right - rect.left) - paddings.left - paddings.right, 0));
    if (!text) return breaks;
    // The first text word of the first line at or below each page's top.
    int page = firstPage + 1;
    for (int i = 0; i < text->GetLineCount() && page <= lastPage; ++i) {
        const FormattedLine& line = text->GetLine(i);
        // Lines above the top of the page being sought belong to an earlier page.
        if (rect.top + paddings.top + line.y < pages_[page].start) continue;
        for (const FormattedWord& word : line.words) {
            // Only the first text word of the line is tried. The break after the word ends the
            // line whether or not its unit was found.
            if (word.isImage() || static_cast<int>(word.srcIndex) >= text->GetSourceCount()) continue;
            const SourceLine& source = text->GetSource(static_cast<int>(word.srcIndex));
            if (!source.node || source.isImage()) continue;
            uint32_t at = 0;
            if (searchText_->unitAt(block,
                                    ldomPosition(source.node, int(source.offset + word.offset)), at)) {
                breaks.units.push_back(at);
                // The page is taken from the line's own y, which can lie past `page` when one line
                // skips a page.
                breaks.pages.push_back(PageOfY(pages_, rect.top + paddings.top + line.y));
            }
            break;
        }
        // Lines of later pages go on from the page this line opened.
        while (page <= lastPage && pages_[page].start <= rect.top + paddings.top + line.y)
            ++page;
    }
    return breaks;
}

string16 KsDocView::searchHitSnippet(int index) {
    if (!searchText_ || index < 0 || index >= static_cast<int>(searchResults_.hits.size()))
        return string16();
    // The snippet spans kSnippetContext units on each side of the hit.
    return HitSnippet(*searchText_, searchResults_.hits[static_cast<size_t>(index)],
                      kSnippetContext);
}

bool KsDocView::goToSearchHit(int index, Remember remember) {
    checkRender();
    if (!doc_ || !searchText_ || index < 0 ||
        index >= static_cast<int>(searchResults_.hits.size()))
        return false;
    const SearchHit& hit = searchResults_.hits[static_cast<size_t>(index)];
    // The hit shown before, a place to come back to when the top of the screen has none.
    ldomPosition shownHit;
    // The old hit is read before current changes, and only while it is still marked on screen.
    if (currentHitOnScreen()) {
        const SearchHit& before = searchResults_.hits[static_cast<size_t>(searchResults_.current)];
        shownHit = searchText_->startOf(before.start);
    }
    searchResults_.current = index;
    pendingWrap_ = 0;
    const ldomXRange range = searchText_->rangeOf(hit.start, hit.end);
    int y = hit.y;
    (void)positionToY(range.getStart(), y);
    int top = 0;
    int bottom = 0;
    // In page mode a hit is shown when its page is among the displayed pages. In scroll mode its y
    // must lie in the screen band with one pixel to spare below.
    const bool shown = screenBand(top, bottom) &&
                       (pageMode() ? pageIndexForY(y) >= currentPageIndex() &&
                                         pageIndexForY(y) < currentPageIndex() + visiblePages()
                                   : y >= top && y + 1 < bottom);
    if (!shown && remember == Remember::Yes) {
        // As a link is followed: the place left joins the navigation history. A screen whose top
        // falls between blocks has no position of its own; the hit it showed stands for it.
        if (!savePosToNavigationHistory() && !shownHit.isNull())
            (void)navHistory_.save(navigationKey() + ":" + shownHit.toString());
        (void)goToPosition(range.getStart(), Remember::No);
    } else if (!shown) {
        // In scroll mode the hit comes a little below the top, with its line's context above.
        (void)scrollTo(pageMode() ? y : y - dy_ / 4, Remember::Yes);
    }
    markScreenHits();
    return true;
}

void KsDocView::markScreenHits() {
    int top = 0;
    int bottom = 0;
    if (!searchText_ || !screenBand(top, bottom)) return;
    // The displayed pages are taken in page mode, or in scroll mode the pages the band touches.
    const int firstPage = pageMode() ? currentPageIndex() : pageIndexForY(top);
    const int lastPage = pageMode() ? firstPage + visiblePages() - 1 : pageIndexForY(bottom - 1);
    ldomXRangeList& selections = doc_->getSelections();
    selections.clear();
    const std::vector<SearchHit>& hits = searchResults_.hits;
    for (size_t i = 0; i < hits.size(); ++i) {
        // Only hits on the displayed pages are highlighted, which keeps the selection list small.
        if (hits[i].page < firstPage || hits[i].page > lastPage) continue;
        ldomXRange range = searchText_->rangeOf(hits[i].start, hits[i].end);
        range.setFlags(static_cast<int>(i) == searchResults_.current ? kCurrentHitFlags : kHitFlag);
        if (range.isValid()) selections.add(range);
    }
    // The flag is set before updateSelections so that it skips splitting overlaps.
    selectionIsSearchHits_ = true;
    updateSelections();
}

int KsDocView::searchStartIndex(SearchDirection direction) {
    const std::vector<SearchHit>& hits = searchResults_.hits;
    int top = 0;
    int bottom = 0;
    if (!screenBand(top, bottom)) return -1;
    const int firstPage = pageMode() ? currentPageIndex() : pageIndexForY(top);
    const int lastPage = pageMode() ? firstPage + visiblePages() - 1 : pageIndexForY(bottom - 1);
    // Scroll mode places by y within the pages, page mode by page.
    auto before = [&](const SearchHit& hit) {
        return pageMode() ? hit.page < firstPage : hit.y < top;
    };
    auto after = [&](const SearchHit& hit) {
        return pageMode() ? hit.page > lastPage : hit.y >= bottom;
    };
    // Forward gives the first hit not above the screen, or hits.size() when every hit lies above
    // it.
    if (direction == SearchDirection::Forward) {
        for (size_t i = 0; i < hits.size(); ++i)
            if (!before(hits[i])) return static_cast<int>(i);
        return static_cast<int>(hits.size());
    }
    // Backward gives the last hit not below the screen, or -1 when none is. The method also
    // returns -1 when there is no screen band.
    for (size_t i = hits.size(); i-- > 0;)
        if (!after(hits[i])) return static_cast<int>(i);
    return -1;
}

bool KsDocView::currentHitOnScreen() {
    const int current = searchResults_.current;
    if (current < 0 || current >= static_cast<int>(searchResults_.hits.size())) return false;
    const std::vector<ldomMarkedRange>& marks = selectionMarks_;
    // The current hit counts as on screen only when its mark is highlighted and its index lies
    // between the two start indexes of the screen.
    return std::any_of(marks.begin(), marks.end(), [](const ldomMarkedRange& mark) {
               return (mark.flags & MARK_CURRENT_HIT) != 0;
           }) &&
           searchStartIndex(SearchDirection::Forward) <= current &&
           searchStartIndex(SearchDirection::Backward) >= current;
}

SearchStep KsDocView::stepSearch(const string16& text, SearchDirection direction,
                                 SearchCase searchCase) {
    const SearchResults& results = searchAll(text, searchCase);
    if (results.refused) return SearchStep::Refused;
    const int count = static_cast<int>(results.hits.size());
    if (count == 0) return SearchStep::NotFound;
    const int step = direction == SearchDirection::Forward ? 1 : -1;
    // A second step in the same direction after reaching the end wraps around. For example, going
    // forward at the last hit returns EndOfBook and sets pendingWrap_ to 1; the next forward step
    // shows hit 0 and returns Wrapped. goToSearchHit clears pendingWrap_.
    if (pendingWrap_ == step) {
        (void)goToSearchHit(step > 0 ? 0 : count - 1, Remember::No);
        return SearchStep::Wrapped;
    }
    // Stepping goes on from the current hit while it is on screen; otherwise it starts from what
    // the screen shows.
    const int next = currentHitOnScreen() ? results.current + step : searchStartIndex(direction);
    if (next < 0 || next >= count) {
        pendingWrap_ = step;
        return SearchStep::EndOfBook;
    }
    (void)goToSearchHit(next, Remember::No);
    return SearchStep::Found;
}

bool KsDocView::findText(const string16& text, SearchOrigin origin, SearchDirection direction,
                         SearchCase searchCase) {
    const SearchResults& results = searchAll(text, searchCase);
    const int count = static_cast<int>(results.hits.size());
    if (count == 0) return false;
    const bool forward = direction == SearchDirection::Forward;
    int next = -1;
    switch (origin) {
        case SearchOrigin::CurrentPage:
            next = searchStartIndex(direction);
            break;
        case SearchOrigin::Continue:
            // Continue steps from the current hit when it is on screen, and otherwise starts from
            // the screen.
            next = currentHitOnScreen() ? results.current + (forward ? 1 : -1)
                                        : searchStartIndex(direction);
            break;
        case SearchOrigin::WrapAround:
            next = forward ? 0 : count - 1;
            break;
    }
    // Unlike stepSearch, reaching either end just returns false and leaves no pending wrap.
    if (next < 0 || next >= count) return false;
    return goToSearchHit(next, Remember::No);
}

bool KsDocView::selectTextOnScreen(const string16& text, SearchCase searchCase) {
    int top = 0;
    int bottom = 0;
    if (text.Empty() || !doc_ || !screenBand(top, bottom)) return false;
    const ldomDocumentGeometry geometry(*doc_, blockFormatter());
    std::vector<ldomTextSpan> hits;
    // At most one hit is asked for, within the band's height (at least 1).
    if (!geometry.findText(text, searchCase, SearchDirection::Forward, top, bottom, hits, 1,
                           bottom - top > 0 ? bottom - top : 1))
        return false;
    // markWord clears selectionIsSearchHits_, so this hit is treated as an ordinary selection.
    markWord(hits.front());
    return true;
}
