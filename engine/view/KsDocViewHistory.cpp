// The navigation history (the places the reader jumped away from) and chapter steps.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomDocumentGeometry.h"
#include "engine/load/BookFileFacts.h"
#include "engine/view/KsDocView.h"

namespace {

// Both slash kinds count, so a folder that already ends in either one is not given a second
// separator.
bool IsPathSeparator(unit16 c) {
    return c == u'/' || c == u'\\';
}

}  // namespace

// Builds the file part of a history entry from the document's properties: the folder, a "/" only
// when the folder is non-empty and lacks one, then the file name. With an archive container a
// leading "/" is added; for example, an empty folder and the name "OEBPS/ch2.html" give
// "/OEBPS/ch2.html".
string16 KsDocView::navigationKey() const {
    string16 key = docProps_->readTextOr("doc.file.path", string16());
    if (!key.Empty() && !IsPathSeparator(key[key.Length() - 1])) key.Append(u'/');
    key.Append(docProps_->readTextOr("doc.file.name", string16()));
    if (arcContainer_) key = string16("/") + key;
    return key;
}

// An entry reads "<key>:<position path>". It is empty when there is no top position or the
// position has no text form, and callers take that to mean there is nothing to record.
string16 KsDocView::currentNavigationEntry() {
    const ldomPosition top = topPosition();
    if (top.isNull()) return string16();
    const string16 path = top.toString();
    if (path.Empty()) return string16();
    return navigationKey() + ":" + path;
}

bool KsDocView::savePosToNavigationHistory() {
    const string16 entry = currentNavigationEntry();
    if (entry.Empty()) return false;
    LogInfo("savePosToNavigationHistory(%s)", Utf8ForLog(entry).c_str());
    return navHistory_.save(entry);
}

// When the index sits at the end, no back step is pending yet, so the present place is appended
// first.
bool KsDocView::historyBack() {
    if (navHistory_.index() == navHistory_.size()) {
        // The present place joins the end of the history, so that going forward returns here;
        // the entry at the end is then the present place, and going back starts before it.
        const bool added = savePosToNavigationHistory();
        const string16 present = currentNavigationEntry();
        // The present entry is stepped over, so the next back() yields the place before it. This
        // also happens when nothing was added but the history already ends with the present place;
        // otherwise the first back would land where the reader already is.
        if (added || (!present.Empty() && navHistory_.endsWith(present))) (void)navHistory_.back();
    }
    // An empty entry means there is no earlier place.
    const string16 entry = navHistory_.back();
    if (entry.Empty()) return false;
    return navigateTo(entry);
}

bool KsDocView::historyForward() {
    const string16 entry = navHistory_.forward();
    if (entry.Empty()) return false;
    return navigateTo(entry);
}

// The entry splits into a file key and a position path. A key that differs from the current file's
// opens that file through goLink with Remember::No, which keeps the jump out of the history being
// walked. The path is then resolved in whichever document is loaded afterwards.
bool KsDocView::navigateTo(const string16& entry) {
    LogInfo("navigateTo(%s)", Utf8ForLog(entry).c_str());
    string16 fileKey;
    string16 path;
    if (!SplitNavigationEntry(entry, fileKey, path)) return false;
    const string16 currentKey = navigationKey();
    if (fileKey != currentKey) {
        LogInfo("navigateTo() : file name doesn't match: current=%s %s, new=%s %s",
                Utf8ForLog(currentKey).c_str(), Utf8ForLog(topPosition().toString()).c_str(),
                Utf8ForLog(fileKey).c_str(), Utf8ForLog(path).c_str());
        if (!goLink(fileKey, Remember::No)) return false;
    }
    if (path.Empty() || !doc_) return false;
    return goToPosition(ldomPosition::fromString(doc_.get(), path), Remember::No);
}

bool KsDocView::goToPosition(const ldomPosition& position, Remember remember) {
    if (position.isNull() || !doc_) return false;
    // The place is saved before the jump, so the entry is the place being left.
    if (remember == Remember::Yes) (void)savePosToNavigationHistory();
    jumpToBookmark(position);
    rebuildBookmarkRanges();
    return true;
}

KsContentsEntry* KsDocView::updateTocPages() {
    checkRender();
    if (!doc_) return nullptr;
    ldomDocumentGeometry geometry(*doc_, blockFormatter());
    // Entries are placed only after checkRender. Each position is mapped to a y coordinate and
    // then to a page index, and that index is -1 while there are no pages.
    KsContentsEntry* toc = doc_->getToc();
    toc->updatePageNumbers(
        [&](const ldomPosition& position, int& y) { return geometry.positionTop(position, y); },
        [&](int y) { return pages_.empty() ? -1 : pages_.PageIndexForY(y, 0); }, documentHeight());
    return toc;
}

// Example: the current page is 10, two pages are visible, and entries fall on pages 3, 8, 12 and
// 15. Previous becomes 8, and next becomes 12, the first entry at or beyond page 12. If no entry
// lies ahead, next is the last page, or 0 when there are no pages.
bool KsDocView::stepChapter(int direction) {
    KsContentsEntry* toc = updateTocPages();
    if (!toc) return false;
    std::vector<KsContentsEntry*> entries;
    toc->flatten(entries);
    if (entries.empty()) return false;
    const int current = currentPageIndex();
    const int visible = visiblePages();
    int previous = 0;
    int next = -1;
    for (KsContentsEntry* entry : entries) {
        const int page = entry->getPage();
        if (page < 0) continue;  // no known place
        if (page < current) previous = std::max(previous, page);
        if (page >= current + visible && (next < 0 || page < next)) next = page;
    }
    if (next < 0) next = std::max(pages_.count() - 1, 0);
    const int target = direction < 0 ? previous : next;
    // True is returned even when the target is the page already shown.
    if (target != current) {
        (void)savePosToNavigationHistory();
        showPage(target, Remember::Yes);
    }
    return true;
}
