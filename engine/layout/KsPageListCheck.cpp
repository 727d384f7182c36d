/*
 * Checks a page list against the lines it was split from and returns the first problem as a
 * message, or an empty string if it finds none. It first checks the records themselves: index,
 * height, type, the cover being first, order, and footnote fragment heights. It then finds, for
 * each line, the text pages that fully contain it. Last, it checks that each text page plus its
 * notes fits the page height, unless the page holds a single line taller than a page.
 */
#include "engine/layout/KsPageListCheck.h"

#include <algorithm>
#include <cstdio>

#include "engine/layout/KsPageSplitter.h"

namespace {

// The message carries the page or line index and up to two numbers; numbers not passed print as 0.
std::string Describe(const char* what, int index, int64_t a = 0, int64_t b = 0) {
    char buffer[192];
    std::snprintf(buffer, sizeof buffer, "%s (%d: %lld, %lld)", what, index,
                  static_cast<long long>(a), static_cast<long long>(b));
    return buffer;
}

bool Contains(const KsPageRecord& page, const KsPageLine& line) {
    return page.start <= line.start && line.end() <= page.end();
}

}  // namespace

std::string CheckPageList(const std::vector<KsPageLine>& lines, const KsPageList& pages,
                          int pageHeight) {
    pageHeight = std::max(pageHeight, 1);
    int firstText = 0;
    for (int i = 0; i < pages.count(); ++i) {
        const KsPageRecord& page = pages[i];
        if (page.index != i) return Describe("page index differs from its place", i, page.index);
        if (page.height < 0) return Describe("page of negative height", i, page.height);
        if (page.type == KsPageType::Cover) {
            if (i != 0) return Describe("cover record after the first place", i);
            // Lines are never looked up on the cover, so the search and the scan start at index 1.
            firstText = 1;
        } else if (page.type != KsPageType::Text) {
            return Describe("unknown page type", i, static_cast<int>(page.type));
        }
        if (i > 0 && page.start < pages[i - 1].end())
            return Describe("page starts before the previous one ends", i, page.start,
                            pages[i - 1].end());
        for (const KsFootnoteFragment& fragment : page.footnotes)
            if (fragment.height <= 0 ||
                fragment.height + KsPageSplitter::kFootnoteSeparator > pageHeight)
                return Describe("footnote fragment of impossible height", i, fragment.start,
                                fragment.height);
    }

    // Lines per text page; pages are in order, so a binary search finds the candidate.
    std::vector<int> linesOnPage(static_cast<size_t>(pages.count()), 0);
    std::vector<int> tallestOnPage(static_cast<size_t>(pages.count()), 0);
    for (size_t l = 0; l < lines.size(); ++l) {
        const KsPageLine& line = lines[l];
        const int index = static_cast<int>(l);
        if (line.height < 0) return Describe("line of negative height", index, line.height);
        if (l > 0 && line.start < lines[l - 1].end())
            return Describe("line overlaps the previous line", index, line.start,
                            lines[l - 1].end());
        // The last text page starting at or before the line.
        int lo = firstText, hi = pages.count() - 1, found = -1;
        // Page starts only grow, given the order and non-negative heights checked above, and that
        // is what makes the binary search valid. found stays -1 for a line starting before the
        // first text page, and the scan then finds no holder.
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (pages[mid].start <= line.start) {
                found = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        int holders = 0;
        // Walks back from the candidate because zero-height pages sharing one start can all
        // contain a zero-height line.
        for (int p = found; p >= firstText && p >= 0; --p) {
            if (Contains(pages[p], line)) {
                ++holders;
                ++linesOnPage[static_cast<size_t>(p)];
                tallestOnPage[static_cast<size_t>(p)] =
                    std::max(tallestOnPage[static_cast<size_t>(p)], line.height);
            }
            // Only pages of height 0 and a line of height 0 can share a y.
            if (pages[p].end() < line.start || pages[p].start < line.start) break;
        }
        if (holders == 0) return Describe("line on no page", index, line.start, line.end());
        // A zero-height line on a page boundary may sit on two pages, but a line with height must
        // be on exactly one.
        if (holders > 1 && line.height > 0)
            return Describe("line on several pages", index, line.start, line.end());
    }

    for (int i = firstText; i < pages.count(); ++i) {
        const KsPageRecord& page = pages[i];
        const int64_t notes = page.footnotes.empty() ? 0
                                                     : int64_t(page.footnoteHeight()) +
                                                           KsPageSplitter::kFootnoteSeparator;
        // Example: with page height 800, a 760-pixel page with notes passes only if the footnote
        // height plus the separator is at most 40.
        if (page.height + notes <= pageHeight) continue;
        // An overfull page passes only if it has no notes, holds at least one line, and is exactly
        // as tall as its tallest line.
        const bool oneTallLine = page.footnotes.empty() &&
                                 linesOnPage[static_cast<size_t>(i)] >= 1 &&
                                 tallestOnPage[static_cast<size_t>(i)] == page.height;
        if (!oneTallLine)
            return Describe("page taller than the page height", i, page.height, notes);
    }
    return "";
}
