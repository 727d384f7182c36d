// Bookmarks and the reading history: the last position of each file, numbered bookmarks, their
// descriptions and their highlighted ranges.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocument.h"
#include "engine/load/BookFileFacts.h"
#include "engine/streams/PathUtils.h"
#include "engine/view/BookmarkTexts.h"
#include "engine/view/KsDocView.h"

namespace {

// The selection flag of a bookmark's highlighted range.
uint32_t BookmarkRangeFlag(TnBookmarkType type) {
    // Each bookmark type gets its own flag bit, so ranges of different kinds stay distinguishable
    // after buildBookmarkRanges splits overlaps. Any type not listed here gets 1.
    switch (type) {
        case TnBookmarkType::Numbered:
            return 2;
        case TnBookmarkType::Comment:
            return 4;
        case TnBookmarkType::Correction:
            return 8;
        default:
            return 1;
    }
}

// The CRC-32 the loading recorded for the file ("0x%08X"); 0 when unknown.
uint32_t FileChecksum(const TnPropContainer& properties) {
    // The stored text is parsed as hexadecimal, and strtoul skips a leading "0x". An absent or
    // unparsable value yields 0.
    const string8 text = String16ToUtf8(properties.readTextOr("doc.file.crc32", string16()));
    return static_cast<uint32_t>(std::strtoul(text.CStr(), nullptr, 16));
}

}  // namespace

const string16& KsDocView::historyFileName() const {
    // The alternative name is used only when it is set and differs from fileName_. Otherwise the
    // history is keyed by the real file name.
    return !altFileName_.Empty() && altFileName_ != fileName_ ? altFileName_ : fileName_;
}

// Only looks a record up and never records anything. It returns null when there is no name or when
// findBook reports a negative index. The match uses name, size, checksum and title.
TnFileHistRecord* KsDocView::findFileRecord() {
    const string16& name = historyFileName();
    if (name.Empty()) return nullptr;
    const int index = fileHist_.findBook(name, fileSize_, FileChecksum(*docProps_),
                                         docProps_->readTextOr("doc.title", ""));
    return index < 0 ? nullptr : fileHist_.at(index);
}

// Unlike findFileRecord, this hands currentBookmark_ and the current geometry to recordPosition.
// The record it returns is the one storeNumberedBookmark writes into.
TnFileHistRecord* KsDocView::currentFileRecord() {
    const string16& name = historyFileName();
    // A loaded document is required because the geometry built below reads doc_.
    if (name.Empty() || !doc_) return nullptr;
    string16 series = docProps_->readTextOr("doc.series.name", string16());
    const string16 number = docProps_->readTextOr("doc.series.number", string16());
    // A name "Saga" with number "3" becomes "Saga #3". A number without a name gives " #3".
    if (!number.Empty()) {
        series.Append(string16(" #"));
        series.Append(number);
    }
    const ldomDocumentGeometry geometry(*doc_, blockFormatter());
    return fileHist_.recordPosition(name, fileSize_, docProps_->readTextOr("doc.title", ""),
                                    docProps_->readTextOr("doc.authors", ""), series,
                                    currentBookmark_, geometry, FileChecksum(*docProps_));
}

bool KsDocView::restorePosition() {
    const string16& name = historyFileName();
    if (name.Empty()) return false;
    const ldomPosition position =
        fileHist_.lookupPosition(doc_.get(), name, fileSize_, FileChecksum(*docProps_),
                                 docProps_->readTextOr("doc.title", ""));
    // A null position leaves currentBookmark_ and the highlights untouched.
    if (position.isNull()) {
        LogInfo("KsDocView::restorePosition() - last position not found for file %s, size %d",
                Utf8ForLog(name).c_str(), fileSize_);
        return false;
    }
    LogInfo("KsDocView::restorePosition() - last position is found");
    currentBookmark_ = position;
    // The highlights are rebuilt after currentBookmark_ is set, so they match the restored place.
    rebuildBookmarkRanges();
    // The next query of the place goes there.
    posPlaced_ = false;
    return true;
}

const TnBookmark* KsDocView::storeNumberedBookmark(int number) {
    // Numbers from 0 to kMaxNumberedBookmarks inclusive are accepted, and 0 asks for the first
    // free slot.
    if (number < 0 || number > kMaxNumberedBookmarks) {
        LogError("Cannot add bookmark: no bookmark number %d", number);
        return nullptr;
    }
    TnFileHistRecord* record = currentFileRecord();
    if (!record) return nullptr;
    const ldomPosition position = topPosition();
    if (position.isNull()) return nullptr;
    if (number == 0) number = record->firstFreeNumber();
    // A 0 from firstFreeNumber means every slot is taken.
    if (number == 0) {
        LogError("Cannot add bookmark: no space left in bookmarks storage.");
        return nullptr;
    }
    const ldomDocumentGeometry geometry(*doc_, blockFormatter());
    TnBookmark bookmark = MakeBookmark(position, geometry, TnBookmarkType::Numbered, number);
    (void)getBookmarkPosText(position, bookmark.titleText, bookmark.posText);
    // The returned pointer refers to the record's own copy. Ranges are rebuilt afterwards so the
    // new bookmark is highlighted.
    const TnBookmark& stored = record->setNumberedBookmark(bookmark);
    rebuildBookmarkRanges();
    return &stored;
}

bool KsDocView::recallNumberedBookmark(int number) {
    TnFileHistRecord* record = findFileRecord();
    // This uses findFileRecord, so recalling never records the current position.
    const TnBookmark* bookmark = record ? record->findNumberedBookmark(number) : nullptr;
    if (!bookmark || !doc_) return false;
    const ldomPosition position = ldomPosition::fromString(doc_.get(), bookmark->startPos);
    if (position.isNull()) return false;
    int y = 0;
    // Navigation history is saved only when the target lies on another page or its y cannot be
    // found. A jump within the current page adds no entry.
    if (!positionToY(position, y) || pageIndexForY(y) != currentPageIndex())
        (void)savePosToNavigationHistory();
    jumpToBookmark(position);
    rebuildBookmarkRanges();
    return true;
}

int KsDocView::removeNumberedBookmarksOnPage() {
    TnFileHistRecord* record = findFileRecord();
    if (!record || !doc_) return 0;
    const int first = currentPageIndex();
    // At least one page counts as visible. For example, page 10 with two visible pages covers
    // pages 10 and 11.
    const int last = first + std::max(visiblePages(), 1) - 1;
    // Numbers are collected first and removed after the loop, so the list being walked is not
    // changed mid-loop.
    std::vector<int> numbers;
    for (const TnBookmark& bookmark : record->bookmarks()) {
        if (bookmark.type != TnBookmarkType::Numbered) continue;
        const ldomPosition position = ldomPosition::fromString(doc_.get(), bookmark.startPos);
        int y = 0;
        // Bookmarks whose position no longer resolves, or has no y, are skipped and kept.
        if (position.isNull() || !positionToY(position, y)) continue;
        const int page = pageIndexForY(y);
        if (page >= first && page <= last) numbers.push_back(bookmark.shortcut);
    }
    for (const int number : numbers)
        (void)record->removeNumberedBookmark(number);
    if (!numbers.empty()) rebuildBookmarkRanges();
    return static_cast<int>(numbers.size());
}

void KsDocView::rebuildBookmarkRanges() {
    // This runs on every page shown: images drawn with the same highlights stay valid.
    const std::vector<ldomMarkedRange> before = bookmarkMarks_;
    buildBookmarkRanges();
    // When the marks are unchanged, neither the page marks nor the image cache are touched.
    if (bookmarkMarks_ == before) return;
    joinPageMarks();
    clearPageImageCache();
}

void KsDocView::buildBookmarkRanges() {
    // The layout is checked first so the geometry below matches the current render. Both lists are
    // cleared before any early return, so disabled highlighting or a missing record removes every
    // mark.
    checkRender();
    invalidateChapterMarks();
    bookmarkRanges_.clear();
    bookmarkMarks_.clear();
    if (!highlightBookmarks_ || !doc_) return;
    const TnFileHistRecord* record = findFileRecord();
    if (!record) return;
    for (const TnBookmark& bookmark : record->bookmarks()) {
        // The last-position entry is never highlighted.
        if (bookmark.type == TnBookmarkType::LastPosition) continue;
        const ldomPosition start = ldomPosition::fromString(doc_.get(), bookmark.startPos);
        // A numbered bookmark marks a place, not a text: its range is empty.
        const ldomPosition end = bookmark.type == TnBookmarkType::Numbered
                                     ? start
                                     : ldomPosition::fromString(doc_.get(), bookmark.endPos);
        // Bookmarks with an unparsable start or end are dropped.
        if (start.isNull() || end.isNull()) continue;
        bookmarkRanges_.add(ldomXRange(start, end, BookmarkRangeFlag(bookmark.type)));
    }
    if (bookmarkRanges_.empty()) return;
    const ldomDocumentGeometry geometry(*doc_, blockFormatter());
    bookmarkMarks_ =
        geometry.markedRanges(ldomXRangeList(bookmarkRanges_, RangeListCopy::SplitOverlaps));
}

bool KsDocView::getBookmarkPosText(const ldomPosition& position, string16& titleText,
                                   string16& posText) {
    // Both outputs are cleared first, so a null position or a failed lookup leaves them empty.
    titleText = string16();
    posText = string16();
    if (position.isNull()) return false;
    checkRender();
    return BookmarkPosTexts(position, titleText, posText);
}
