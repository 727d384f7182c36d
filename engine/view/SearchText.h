#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/KsString.h"
#include "engine/dom/ldomXRange.h"

class ldomDocument;
class ldomNode;

// Hits a search keeps at most: a text found more often is reported as capped.
constexpr int kMaxSearchHits = 100000;
// The longest search text, in UTF-16 units; a longer one is refused.
constexpr int kMaxSearchTextUnits = 1000;

// The text of a document as the search reads it: the text of every block laid out as text, in
// document order, with each block's text nodes joined (so "<i>Al</i>ice" reads "Alice"), soft
// hyphens and other invisible marks left out, every run of white space made one space, and the
// blocks kept apart by a unit no search text holds. Hyphenation at a line end is the layout's,
// so the words are whole here. A second copy is case-folded (ICU simple case folding, one unit
// for one unit), so that a search without case costs what one with case does. Each unit knows
// the node and offset it came from. Made once per document; the layout does not change it.
class SearchText {
public:
    static std::unique_ptr<SearchText> build(ldomDocument& document);

    // Blocks are separated by this unit in both copies.
    static constexpr unit16 kBlockSeparator = 0xFFFF;

    const std::vector<unit16>& plain() const { return plain_; }
    const std::vector<unit16>& folded() const { return folded_; }

    // The block of text holding unit `at` (index into blocks()).
    int blockOf(uint32_t at) const;
    struct Block {
        ldomNode* element = nullptr;
        uint32_t start = 0;  // first unit; the block's text ends at the next separator
        uint32_t end = 0;
    };
    const std::vector<Block>& blocks() const { return blocks_; }

    // The document range of units [start, end) (end > start).
    ldomXRange rangeOf(uint32_t start, uint32_t end) const;
    // The position of unit `at`.
    ldomPosition startOf(uint32_t at) const;
    // The first unit of block `block` at or after a text position inside it; false when the
    // position is not in the block's text.
    bool unitAt(int block, const ldomPosition& position, uint32_t& at) const;

private:
    // Units from `at` on come from `node`'s text from `offset` on, one for one.
    struct Run {
        uint32_t at = 0;
        uint32_t offset = 0;
        ldomNode* node = nullptr;
    };
    void addBlock(ldomNode* element);
    void addText(ldomNode* element, int depth);
    void append(unit16 unit, ldomNode* node, uint32_t offset);
    ldomPosition positionOf(uint32_t at, bool after) const;

    std::vector<unit16> plain_;
    std::vector<unit16> folded_;
    std::vector<Run> runs_;
    std::vector<Block> blocks_;
    // Where the last unit came from, to start a new run only where the source jumps.
    ldomNode* lastNode_ = nullptr;
    uint32_t lastOffset_ = 0;
    bool lastWasSpace_ = true;
};

// What a search text looks for: white space made one space, controls and invisible marks left
// out, case-folded when case does not matter. Empty when nothing is left.
std::vector<unit16> SearchPattern(const string16& text, SearchCase searchCase);

// Case folding of one UTF-16 unit that stands alone (not a surrogate), as SearchText folds.
unit16 FoldUnit(unit16 unit);
