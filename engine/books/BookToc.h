#pragma once

#include <vector>

#include "engine/core/KsString.h"

// An entry of a book's own table of contents (an EPUB NCX or navigation document, a CHM
// contents file) before the book's parts are merged into one document: its title and the file
// and anchor it points to. The merge turns the target into a place in the document.
struct BookTocEntry {
    string16 title;
    // A path in the book's container with an optional "#anchor"; empty for a heading that
    // points nowhere (EPUB 3 allows those).
    string16 target;
    std::vector<BookTocEntry> children;
};

// The entries of a table of contents, with the bounds every reader of one keeps: at most
// kMaxTocDepth levels, kMaxTocEntriesPerLevel entries under one parent and kMaxTocEntries in
// all. Readers add entries while they parse, then drop the ones that turn out incomplete.
class BookToc {
public:
    BookToc() = default;
    // Copies take the entries; no entry is open in the copy.
    BookToc(const BookToc& other) : root_(other.root_), count_(other.count_) {}
    BookToc& operator=(const BookToc& other) {
        root_ = other.root_;
        count_ = other.count_;
        stack_.assign(1, &root_);
        return *this;
    }

    const std::vector<BookTocEntry>& entries() const { return root_.children; }
    bool empty() const { return root_.children.empty(); }
    int count() const { return count_; }

    // Opens a new entry under the innermost open one; false (and nothing opened) when a bound
    // is reached. Every successful open is ended by close().
    bool open();
    // The innermost open entry.
    BookTocEntry& current() { return *stack_.back(); }
    // Closes the innermost open entry; `keep` false removes it with its children.
    void close(bool keep);
    int depth() const { return static_cast<int>(stack_.size()) - 1; }

private:
    int countEntries(const BookTocEntry& entry) const;

    BookTocEntry root_;
    std::vector<BookTocEntry*> stack_{&root_};
    int count_ = 0;
};
