/*
 * Finds every match of a pattern in a SearchText and builds short snippets around the matches.
 * FindAllHits scans the folded units for case-insensitive search and the plain units otherwise.
 * HitSnippet reads the plain units of the hit's block.
 */
#include "engine/view/BookSearch.h"

#include <algorithm>

std::vector<SearchHit> FindAllHits(const SearchText& text, const std::vector<unit16>& pattern,
                                   SearchCase searchCase, int maxHits, bool& capped) {
    capped = false;
    std::vector<SearchHit> hits;
    if (pattern.empty()) return hits;
    const std::vector<unit16>& units =
        searchCase == SearchCase::Insensitive ? text.folded() : text.plain();
    const size_t length = pattern.size();
    if (units.size() < length) return hits;
    const unit16* data = units.data();
    const unit16 first = pattern[0];
    const size_t last = units.size() - length;
    for (size_t i = 0; i <= last;) {
        // std::find jumps to the next unit equal to the pattern's first unit; only starts up to
        // last are searched, so the whole pattern always fits.
        const unit16* at = std::find(data + i, data + last + 1, first);
        if (at == data + last + 1) break;
        i = static_cast<size_t>(at - data);
        // After a match, the scan resumes past its end, so hits never overlap: "aa" in "aaaa"
        // gives hits at 0 and 2.
        if (std::equal(pattern.begin() + 1, pattern.end(), at + 1)) {
            // This check follows a match, so capped is set only when a hit beyond maxHits actually
            // exists.
            if (static_cast<int>(hits.size()) >= maxHits) {
                capped = true;
                break;
            }
            SearchHit hit;
            hit.start = static_cast<uint32_t>(i);
            hit.end = static_cast<uint32_t>(i + length);
            hits.push_back(hit);
            i += length;
        } else {
            ++i;
        }
    }
    return hits;
}

string16 HitSnippet(const SearchText& text, const SearchHit& hit, int context) {
    const int block = text.blockOf(hit.start);
    if (block < 0) return string16();
    const SearchText::Block& b = text.blocks()[static_cast<size_t>(block)];
    const std::vector<unit16>& units = text.plain();
    // Both ends are clamped to the block: context 20 with a hit at 5, in a block starting at 0,
    // gives from 0.
    uint32_t from = hit.start > b.start + uint32_t(context) ? hit.start - uint32_t(context) : b.start;
    uint32_t to = std::min(b.end, hit.end + uint32_t(context));
    // Whole words at the ends where a space is near.
    if (from > b.start) {
        uint32_t space = from;
        // Moves from forward to just past the first space before the hit, dropping a partial word;
        // with no space in between, the cut stays mid-word.
        while (space < hit.start && units[space] != ' ')
            ++space;
        if (space < hit.start) from = space + 1;
    }
    if (to < b.end) {
        uint32_t space = to;
        // Likewise, to moves back to the last space after the hit, and the snippet ends just
        // before that space.
        while (space > hit.end && units[space - 1] != ' ')
            --space;
        if (space > hit.end) to = space - 1;
    }
    string16 snippet;
    for (uint32_t i = from; i < to; ++i)
        snippet.Append(units[i]);
    return snippet;
}
