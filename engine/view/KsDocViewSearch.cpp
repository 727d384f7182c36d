// The reader's text search: from the screen on, backwards, or around the end of the book.
#include <vector>

#include "engine/core/Log.h"
#include "engine/dom/ldomDocument.h"
#include "engine/view/KsDocView.h"

namespace {

// Hits selected at once: those within a page height of the first one, at most this many.
constexpr int kMaxSearchHits = 200;

}  // namespace

bool KsDocView::findText(const string16& text, SearchOrigin origin, SearchDirection direction,
                         SearchCase searchCase) {
    if (text.Empty()) return false;
    if (text != lastSearchText_ && origin == SearchOrigin::Continue)
        origin = SearchOrigin::CurrentPage;
    lastSearchText_ = text;
    int top = 0;
    int bottom = 0;
    if (!doc_ || !screenBand(top, bottom)) return false;
    const SearchWindow window = ViewSearchWindow(origin, direction, top, bottom);
    const ldomDocumentGeometry geometry(*doc_, blockFormatter());
    std::vector<ldomTextSpan> hits;
    const int pageHeight = pageMode() ? pageContentHeight() : dy_;
    if (!geometry.findText(text, searchCase, direction, window.minY, window.maxY, hits,
                           kMaxSearchHits, pageHeight > 0 ? pageHeight : 1))
        return false;
    unmarkAll();
    markWords(hits);
    if (!selectionMarks_.empty()) (void)scrollTo(selectionMarks_.front().start.y, Remember::Yes);
    return true;
}

bool KsDocView::selectTextOnScreen(const string16& text, SearchCase searchCase) {
    int top = 0;
    int bottom = 0;
    if (text.Empty() || !doc_ || !screenBand(top, bottom)) return false;
    const ldomDocumentGeometry geometry(*doc_, blockFormatter());
    std::vector<ldomTextSpan> hits;
    if (!geometry.findText(text, searchCase, SearchDirection::Forward, top, bottom, hits, 1,
                           bottom - top > 0 ? bottom - top : 1))
        return false;
    markWord(hits.front());
    return true;
}
