#include "engine/books/BookToc.h"

#include "engine/core/Limits.h"

bool BookToc::open() {
    BookTocEntry& parent = *stack_.back();
    if (depth() >= kMaxTocDepth || count_ >= int(kMaxTocEntries) ||
        parent.children.size() >= kMaxTocEntriesPerLevel)
        return false;
    // Entries above the innermost one get no more children until it closes, so the pointers on
    // the stack stay valid.
    parent.children.emplace_back();
    stack_.push_back(&parent.children.back());
    ++count_;
    return true;
}

void BookToc::close(bool keep) {
    if (stack_.size() <= 1) return;
    BookTocEntry* entry = stack_.back();
    stack_.pop_back();
    if (keep) return;
    count_ -= countEntries(*entry);
    stack_.back()->children.pop_back();
}

int BookToc::countEntries(const BookTocEntry& entry) const {
    // Depth is bounded by kMaxTocDepth, so the recursion is too.
    int n = 1;
    for (const BookTocEntry& child : entry.children)
        n += countEntries(child);
    return n;
}
