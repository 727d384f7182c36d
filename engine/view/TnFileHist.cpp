/*
 * Keeps the reading history in memory as records_, most recently used first. recordPosition and
 * lookupPosition both find a book through findBook and move its record to the front, so after
 * either call index 0 is that book. Each record keeps its last-position bookmark apart from its
 * other bookmarks, and numbered bookmarks are set, found and removed by their shortcut number.
 * MakeBookmark builds the bookmark that recordPosition stores, and trim bounds the list while
 * sparing records with highlights.
 */
#include "engine/view/TnFileHist.h"

#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocumentGeometry.h"
#include "engine/dom/ldomPosition.h"
#include "engine/streams/PathUtils.h"
#include "engine/view/BookmarkTexts.h"

TnBookmark* TnFileHistRecord::findNumberedBookmark(int number) {
    for (TnBookmark& bookmark : bookmarks_)
        if (bookmark.type == TnBookmarkType::Numbered && bookmark.shortcut == number)
            return &bookmark;
    return nullptr;
}

int TnFileHistRecord::firstFreeNumber() const {
    // Only numbers 1..kMaxNumberedBookmarks are marked; others are ignored. For example, with 1, 2
    // and 4 used the result is 3.
    bool used[kMaxNumberedBookmarks + 1] = {};
    for (const TnBookmark& bookmark : bookmarks_)
        if (bookmark.type == TnBookmarkType::Numbered && bookmark.shortcut >= 1 &&
            bookmark.shortcut <= kMaxNumberedBookmarks)
            used[bookmark.shortcut] = true;
    for (int number = 1; number <= kMaxNumberedBookmarks; ++number)
        if (!used[number]) return number;
    return 0;
}

TnBookmark& TnFileHistRecord::setNumberedBookmark(const TnBookmark& bookmark) {
    // An existing bookmark is overwritten in place and keeps its spot in the list. The match is on
    // the shortcut alone.
    if (TnBookmark* existing = findNumberedBookmark(bookmark.shortcut)) {
        *existing = bookmark;
        return *existing;
    }
    // Inserting at the front can reallocate, which invalidates earlier pointers into bookmarks_
    // such as one returned by findNumberedBookmark.
    bookmarks_.insert(bookmarks_.begin(), bookmark);
    return bookmarks_.front();
}

bool TnFileHistRecord::removeNumberedBookmark(int number) {
    for (auto it = bookmarks_.begin(); it != bookmarks_.end(); ++it) {
        if (it->type == TnBookmarkType::Numbered && it->shortcut == number) {
            // Only the first match is dropped; returning at once also avoids using the iterator
            // after erase.
            bookmarks_.erase(it);
            return true;
        }
    }
    return false;
}

int TnFileHist::findEntry(const string16& fileName, const string16& filePath, int fileSize) const {
    for (size_t i = 0; i < records_.size(); ++i) {
        const TnFileHistRecord& record = *records_[i];
        if (record.fileName != fileName || record.filePath != filePath) continue;
        if (record.fileSize != fileSize) {
            LogDebug("TnFileHist::findEntry() Filename matched %s but sizes are different %d!=%d",
                     String16ToUtf8(fileName).CStr(), record.fileSize, fileSize);
            // The scan goes on, since a later record may have the same name, folder and matching
            // size.
            continue;
        }
        return static_cast<int>(i);
    }
    return -1;
}

int TnFileHist::findBook(const string16& pathName, int fileSize, uint32_t checksum,
                         const string16& title) const {
    const string16 name = ExtractFilename(pathName);
    // A checksum of 0 means unknown, so this tier is skipped entirely and never matches records
    // whose checksum is 0.
    if (checksum != 0)
        for (size_t i = 0; i < records_.size(); ++i)
            if (records_[i]->checksum == checksum) return static_cast<int>(i);
    const int exact = findEntry(name, ExtractPath(pathName), fileSize);
    // Without a title the exact match is the last tier.
    if (exact >= 0 || title.Empty()) return exact;
    // This fallback ignores folder and size, so it can find a book that was moved or rewritten.
    for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i]->fileName == name && records_[i]->title == title)
            return static_cast<int>(i);
    return -1;
}

void TnFileHist::moveToFront(int index) {
    if (index <= 0) return;
    // The record is rotated to the front and the others keep their relative order; an index of 0
    // or below does nothing.
    auto record = std::move(records_[static_cast<size_t>(index)]);
    records_.erase(records_.begin() + index);
    records_.insert(records_.begin(), std::move(record));
}

void TnFileHist::appendRecord(std::unique_ptr<TnFileHistRecord> record) {
    if (record) records_.push_back(std::move(record));
}

void TnFileHist::trim(int maxCount) {
    if (maxCount < 0) maxCount = 0;
    int plain = 0;
    // The counter grows only for records without highlights, because && skips the increment
    // otherwise. For example, with maxCount 2 and records plain, highlighted, plain, plain, only
    // the last is dropped.
    std::erase_if(records_, [&](const std::unique_ptr<TnFileHistRecord>& record) {
        return record->highlights.empty() && ++plain > maxCount;
    });
}

TnBookmark MakeBookmark(const ldomPosition& position, const ldomDocumentGeometry& geometry,
                        TnBookmarkType type, int number) {
    TnBookmark bookmark;
    bookmark.type = type;
    bookmark.shortcut = number;
    bookmark.startPos = position.toString();
    int y = 0;
    // percent stays 0 when the geometry cannot place the position.
    if (geometry.positionTop(position, y))
        bookmark.percent = BookmarkPercent(y, geometry.fullHeight());
    bookmark.titleText = SectionTitleAt(position);
    bookmark.timestamp = static_cast<int64_t>(std::time(nullptr));
    return bookmark;
}

TnFileHistRecord* TnFileHist::recordPosition(const string16& pathName, int fileSize,
                                             const string16& title, const string16& authors,
                                             const string16& series, const ldomPosition& position,
                                             const ldomDocumentGeometry& geometry,
                                             uint32_t checksum) {
    const string16 name = ExtractFilename(pathName);
    const string16 folder = ExtractPath(pathName);
    // The bookmark is built before the lookup, so it is ready for either branch.
    TnBookmark lastPos = MakeBookmark(position, geometry, TnBookmarkType::LastPosition, 0);
    const int index = findBook(pathName, fileSize, checksum, title);
    if (index < 0) {
        auto record = std::make_unique<TnFileHistRecord>();
        record->fileName = name;
        record->filePath = folder;
        record->title = title;
        record->authors = authors;
        record->series = series;
        record->fileSize = fileSize;
        record->checksum = checksum;
        record->lastPos() = std::move(lastPos);
        records_.insert(records_.begin(), std::move(record));
    } else {
        // The file name, folder and size are overwritten so a record found by checksum or title
        // points at the current file. Title, authors and series are kept from the record, and a
        // checksum of 0 does not replace a known one.
        moveToFront(index);
        // The book may have moved or changed: the record follows it.
        TnFileHistRecord& record = *records_.front();
        record.lastPos() = std::move(lastPos);
        record.fileName = name;
        record.filePath = folder;
        record.fileSize = fileSize;
        if (checksum != 0) record.checksum = checksum;
    }
    // The object is owned by a unique_ptr, so the returned pointer stays valid while records are
    // reordered.
    return records_.front().get();
}

ldomPosition TnFileHist::lookupPosition(ldomDocument* document, const string16& pathName,
                                        int fileSize, uint32_t checksum, const string16& title) {
    const int index = findBook(pathName, fileSize, checksum, title);
    // A null document returns before moveToFront, so the order is unchanged. Otherwise the record
    // moves to the front even if the stored path text fails to resolve.
    if (index < 0 || !document) return ldomPosition();
    moveToFront(index);
    return ldomPosition::fromString(document, records_.front()->lastPos().startPos);
}
