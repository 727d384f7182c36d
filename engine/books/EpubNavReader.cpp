/*
 * Builds the table of contents from a navigation document by tracking depths: navDepth_ marks the
 * toc nav, items_ mirrors the open li elements, and titleDepth_ marks the a or span whose text
 * becomes the current entry's title.
 */
#include "engine/books/EpubNavReader.h"

#include "engine/books/EpubNcxReader.h"
#include "engine/core/Limits.h"

namespace {

// Whether a space-separated attribute value holds the word.
bool HasWord(const string16& list, const char* word) {
    const string16 wanted(word);
    int32_t start = 0;
    while (start < list.Length()) {
        int32_t end = start;
        while (end < list.Length() && list[end] != ' ' && list[end] != '\t' && list[end] != '\n')
            ++end;
        if (list.Substr(start, end - start) == wanted) return true;
        // Steps past the separator, so "toc landmarks" is split into "toc" and "landmarks".
        start = end + 1;
    }
    return false;
}

}  // namespace

EpubNavReader::EpubNavReader(BookToc& toc, const string16& navPath)
    : toc_(toc), navPath_(navPath) {}

void EpubNavReader::startElement(const string16& name, int depth) {
    if (navDepth_ == 0) {
        // Only the first toc nav is read; navDone_ stays set after it closes.
        if (!navDone_ && name == "nav" && HasWord(attribute("type", "epub"), "toc"))
            navDepth_ = depth;
        return;
    }
    if (name == "li") {
        // A nested li opens an entry only when its parent did; under a skipped parent toc_.open()
        // is never called. A new li also ends the parent's title search.
        bool parentOpen = items_.empty() || items_.back().opened;
        if (!items_.empty()) items_.back().titleDone = true;
        items_.push_back({depth, parentOpen && toc_.open(), false});
        return;
    }
    if (items_.empty()) return;
    Item& item = items_.back();
    if (name == "ol") {
        item.titleDone = true;
    } else if ((name == "a" || name == "span") && !item.titleDone && item.opened &&
               titleDepth_ == 0) {
        // Only the first a or span of an opened entry, before a nested li or ol, gives the title;
        // an a also gives the target.
        titleDepth_ = depth;
        if (name == "a") toc_.current().target = ResolveBookLink(navPath_, attribute("href"));
    }
}

void EpubNavReader::text(const unit16* text, int length) {
    if (titleDepth_ == 0 || items_.empty() || !items_.back().opened) return;
    AppendLimited(toc_.current().title, text, length, kMaxTocTitleUnits);
}

void EpubNavReader::endElement(const string16& name, int depth) {
    if (navDepth_ == 0) return;
    // The title element is checked first, so closing it never counts as closing an li or the nav.
    if (depth == titleDepth_) {
        titleDepth_ = 0;
        if (!items_.empty() && items_.back().opened) {
            items_.back().titleDone = true;
            toc_.current().title = CollapsedTitle(toc_.current().title);
        }
        return;
    }
    if (depth == navDepth_) {
        navDepth_ = 0;
        navDone_ = true;
        return;
    }
    if (name != "li" || items_.empty() || items_.back().depth != depth) return;
    const Item item = items_.back();
    items_.pop_back();
    // close gets false for an entry whose title came out empty after collapsing.
    if (item.opened) toc_.close(!toc_.current().title.Empty());
}
