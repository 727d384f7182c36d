/*
 * Stores page records and numbers each one by its place as it is appended. PageIndexForY scans the
 * records in order for the first one ending after y, and dump writes one text line per record.
 */
#include "engine/layout/KsPageList.h"

#include <cstdio>

int32_t KsPageRecord::footnoteHeight() const {
    int32_t total = 0;
    for (const KsFootnoteFragment& fragment : footnotes)
        total += fragment.height;
    return total;
}

const KsPageRecord* KsPageList::at(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return &pages_[static_cast<size_t>(index)];
}

void KsPageList::add(KsPageRecord page) {
    // Any index the caller set is overwritten, so indexes always match places.
    page.index = count();
    pages_.push_back(std::move(page));
}

void KsPageList::addCoverPage(int pageHeight) {
    KsPageRecord cover;
    cover.start = 0;
    cover.height = pageHeight;
    cover.type = KsPageType::Cover;
    add(std::move(cover));
}

int KsPageList::PageIndexForY(int y, int direction) const {
    if (pages_.empty()) return 0;
    const int last = count() - 1;
    for (int i = 0; i <= last; ++i) {
        const KsPageRecord& page = pages_[static_cast<size_t>(i)];
        // Pages ending at or before y are skipped, so a y equal to a page's end belongs to the
        // next page. Example: with pages 0..800 and 800..1600, y=800 gives 1, or 2 with a positive
        // direction if a third page exists.
        if (page.end() <= y) continue;
        // y lies on this page, or in the gap before it.
        if (direction > 0 && i < last) return i + 1;
        if (direction < 0 && i > 0) return i - 1;
        return i;
    }
    // Only reached when y is at or past the end of the last page.
    return last;
}

string8 KsPageList::dump() const {
    string8 out;
    char buffer[96];
    for (const KsPageRecord& page : pages_) {
        std::snprintf(buffer, sizeof buffer, "%d start=%d height=%d", page.index, page.start,
                      page.height);
        out.Append(buffer);
        if (page.type == KsPageType::Cover) out.Append(" cover");
        for (size_t i = 0; i < page.footnotes.size(); ++i) {
            std::snprintf(buffer, sizeof buffer, "%s%d+%d", i == 0 ? " notes=" : ",",
                          page.footnotes[i].start, page.footnotes[i].height);
            out.Append(buffer);
        }
        out.Append('\n');
    }
    return out;
}
