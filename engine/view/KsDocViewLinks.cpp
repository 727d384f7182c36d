// Selection, links of the screen and following links.
//
// FIXME: selections, the links of the current page, link following and the word-wise selection
// moves are not built yet; until then these answer that nothing was selected or followed.
#include "engine/core/Log.h"
#include "engine/view/KsDocView.h"

void KsDocView::updateSelections() {
    // FIXME: the highlighted ranges of the document's selections are rebuilt here.
}

bool KsDocView::firstPageLink() {
    LogWarn("firstPageLink: link selection is not available yet");
    return false;
}

bool KsDocView::nextPageLink(bool) {
    LogWarn("nextPageLink: link selection is not available yet");
    return false;
}

bool KsDocView::prevPageLink(bool) {
    LogWarn("prevPageLink: link selection is not available yet");
    return false;
}

bool KsDocView::followActiveLink() {
    LogWarn("followActiveLink: link following is not available yet");
    return false;
}

bool KsDocView::goLink(const string16&, Remember) {
    LogWarn("goLink: link following is not available yet");
    return false;
}

bool KsDocView::moveSelectionBound(SelectionBound, int) {
    LogWarn("moveSelectionBound: word-wise selection is not available yet");
    return false;
}

bool KsDocView::moveSelectionByWords(int) {
    LogWarn("moveSelectionByWords: word-wise selection is not available yet");
    return false;
}
