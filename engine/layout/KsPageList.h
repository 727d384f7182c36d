#pragma once

#include <vector>

#include "engine/core/KsString.h"
#include "engine/layout/KsPageRecord.h"

// The pages of a laid-out document in document order. When the book has a cover, the first
// record is the cover page (type Cover, index 0) and the text pages follow it. The view moves
// through it and draws from it; its records never overlap and their starts only grow.
class KsPageList {
public:
    int count() const { return static_cast<int>(pages_.size()); }
    bool empty() const { return pages_.empty(); }
    // The page at the index, or null outside the list.
    const KsPageRecord* at(int index) const;
    const KsPageRecord& operator[](int index) const { return pages_[static_cast<size_t>(index)]; }
    std::vector<KsPageRecord>::const_iterator begin() const { return pages_.begin(); }
    std::vector<KsPageRecord>::const_iterator end() const { return pages_.end(); }

    void clear() { pages_.clear(); }
    // Appends a page; its index becomes its place in the list.
    void add(KsPageRecord page);
    // The cover page record put in front of the text pages: start 0, the page height, no notes.
    void addCoverPage(int pageHeight);

    // The page for a document y. For the page containing y (or the first page starting after
    // it) the result is that page, the next one for a positive direction or the previous one
    // for a negative direction, as far as the list goes; beyond the last page the last index;
    // 0 for an empty list.
    int PageIndexForY(int y, int direction) const;

    // One line per page: "INDEX start=S height=H" with " cover" for the cover record and
    // " notes=START+HEIGHT,..." when footnotes are placed under it.
    string8 dump() const;

private:
    std::vector<KsPageRecord> pages_;
};
