// How far into the book the screen is, and where its chapters start, in 1/10000 of the book.
#include <cstdint>

#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomDocumentGeometry.h"
#include "engine/view/KsDocView.h"

namespace {

// Every value these methods return runs from 0 at the start of the book to this number at its end.
constexpr int kWholeBook = 10000;

// The chapters of a book: the sections of a FictionBook's first body, or the parts of a book
// merged from several files.
ldomNode* ChapterParent(ldomDocument* document, const char*& chapterName) {
    // A book with no FictionBook body falls back to DocFragment children of the first body. If
    // neither path resolves, the parent is null and no chapter is marked.
    if (ldomNode* body =
            ldomPosition::fromString(document, string16("/FictionBook/body[1]")).getNode()) {
        chapterName = "section";
        return body;
    }
    chapterName = "DocFragment";
    return ldomPosition::fromString(document, string16("/body[1]")).getNode();
}

}  // namespace

int KsDocView::getPosPercent() {
    // Page mode measures by page index and scroll mode by document y. Both scale into 0..10000.
    if (pageMode()) return pagePercent(currentPageIndex());
    const int y = currentY();
    const int height = documentHeight();
    // The product is taken in 64 bits so y times 10000 cannot overflow on a tall document. For
    // example, y 300 in a height of 1200 gives 2500.
    return height > 0 ? static_cast<int>(int64_t{y} * kWholeBook / height) : 0;
}

int KsDocView::pagePercent(int index) const {
    int count = pages_.count();
    // With two pages shown, an odd page count is rounded up to even so the last spread counts
    // whole. For example, 7 pages become 8, and page 6 gives 6 * 10000 / 8 = 7500.
    if (visiblePages() == 2) count += count & 1;
    return count > 0 ? static_cast<int>(int64_t{index} * kWholeBook / count) : 0;
}

const std::vector<int>& KsDocView::getChapterMarks() {
    checkRender();
    // The list is built once and kept until chapterMarksValid_ is cleared.
    if (chapterMarksValid_) return chapterMarks_;
    // The marks always open with 0 and close with 10000, so a book with no chapters gives {0,
    // 10000}.
    chapterMarks_.assign(1, 0);
    const char* chapterName = nullptr;
    ldomNode* parent = doc_ ? ChapterParent(doc_.get(), chapterName) : nullptr;
    int count = pages_.count();
    if (visiblePages() == 2) count += count & 1;
    const int height = documentHeight();
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        ldomNode* chapter = parent->childAt(i);
        if (!chapter->isElement() || !chapter->isNodeName(chapterName)) continue;
        const int top = ldomDocumentGeometry::elementRect(chapter).top;
        if (pageMode()) {
            // With at most one page there is nothing to divide, so only the two ends are kept.
            if (count <= 1) continue;
            chapterMarks_.push_back(
                static_cast<int>(int64_t{pageIndexForY(top)} * kWholeBook / count));
        } else if (height > 0) {
            chapterMarks_.push_back(static_cast<int>(int64_t{top} * kWholeBook / height));
        }
    }
    chapterMarks_.push_back(kWholeBook);
    chapterMarksValid_ = true;
    return chapterMarks_;
}
