#pragma once

#include <memory>
#include <vector>

#include "engine/core/KsString.h"
#include "engine/view/TextHighlight.h"
#include "engine/view/TnBookmark.h"

class ldomDocument;
class ldomDocumentGeometry;
class ldomPosition;

// What the reading history knows of one file: which file it is, what book it holds, where the
// reader last was and the reader's bookmarks in it.
class TnFileHistRecord {
public:
    string16 fileName;  // without the folder
    string16 filePath;  // the folder, with its trailing separator
    string16 title;
    string16 authors;
    string16 series;
    int fileSize = 0;
    uint32_t checksum = 0;  // CRC-32 of the file; 0 when unknown
    // The reader's highlights and notes in the book, in reading order.
    std::vector<TextHighlight> highlights;

    // Every bookmark but the last position, most recent first.
    std::vector<TnBookmark>& bookmarks() { return bookmarks_; }
    const std::vector<TnBookmark>& bookmarks() const { return bookmarks_; }
    TnBookmark& lastPos() { return lastPos_; }
    const TnBookmark& lastPos() const { return lastPos_; }

    // The numbered bookmark with that number, or null.
    TnBookmark* findNumberedBookmark(int number);
    // The smallest number 1..kMaxNumberedBookmarks no numbered bookmark uses; 0 when all are.
    int firstFreeNumber() const;
    // Replaces the numbered bookmark of the same number, or puts the bookmark first.
    TnBookmark& setNumberedBookmark(const TnBookmark& bookmark);
    // Drops the numbered bookmark with that number; false when there is none.
    bool removeNumberedBookmark(int number);

private:
    std::vector<TnBookmark> bookmarks_;
    TnBookmark lastPos_;
};

// The files the reader had open, most recently used first, with the last position of each. It
// lives in memory for the lifetime of a view (a book and the files reached from it by links).
class TnFileHist {
public:
    // The first record with this name, folder and size; -1 when there is none. A record of the
    // same name and folder but another size is a different file (logged and skipped).
    int findEntry(const string16& fileName, const string16& filePath, int fileSize) const;
    // The record of a book: the one with its checksum (when known), else the one of this file
    // name, folder and size, else one of the same file name and title (the file was changed or
    // moved); -1 when there is none.
    int findBook(const string16& pathName, int fileSize, uint32_t checksum,
                 const string16& title) const;

    // Records `position` as the last position in the file `pathName` (folder and name): the
    // record is moved to the front (or made there) with the book's title, authors and series.
    TnFileHistRecord* recordPosition(const string16& pathName, int fileSize, const string16& title,
                                     const string16& authors, const string16& series,
                                     const ldomPosition& position,
                                     const ldomDocumentGeometry& geometry,
                                     uint32_t checksum = 0);

    // The last position recorded for the file, in `document`; null when the file has no record
    // or its position no longer names a node. The record moves to the front.
    ldomPosition lookupPosition(ldomDocument* document, const string16& pathName, int fileSize,
                                uint32_t checksum = 0, const string16& title = string16());

    int count() const { return static_cast<int>(records_.size()); }
    TnFileHistRecord* at(int index) { return records_[static_cast<size_t>(index)].get(); }
    const TnFileHistRecord* at(int index) const {
        return records_[static_cast<size_t>(index)].get();
    }
    // Appends a record behind the others (a history read back in its saved order).
    void appendRecord(std::unique_ptr<TnFileHistRecord> record);
    // Keeps the `maxCount` most recently used records without highlights and drops the other
    // records without them; a book with highlights or notes is always kept.
    void trim(int maxCount);
    // The most recently used record (the current file's once it was recorded), or null.
    TnFileHistRecord* front() { return records_.empty() ? nullptr : records_.front().get(); }

private:
    void moveToFront(int index);

    std::vector<std::unique_ptr<TnFileHistRecord>> records_;
};

// A bookmark of the position: its path text, percentage of the document, the titles of the
// sections around it and the time now.
TnBookmark MakeBookmark(const ldomPosition& position, const ldomDocumentGeometry& geometry,
                        TnBookmarkType type, int number);
