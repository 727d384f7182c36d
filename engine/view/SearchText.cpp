/*
 * Builds the flat text a search runs over and maps it back to the document. The build walks the
 * tree down to each element laid out as text and flattens that block's text nodes into plain_,
 * where white space is collapsed and invisible units are dropped. Each block ends with a
 * separator. Runs record where each stretch of units came from, then plain_ is copied and folded
 * unit for unit into folded_, so an index means the same place in both copies. blockOf, unitAt,
 * startOf and rangeOf convert between unit indices and positions by binary search over runs_ and
 * blocks_, which grow in unit order. SearchPattern normalizes a query the same way, so its units
 * line up with the text.
 */
#include "engine/view/SearchText.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "engine/core/Limits.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomNode.h"
#include "engine/layout/BlockBox.h"

namespace {

// Both the text and the pattern use this same set, so a run of any mix of these units collapses to
// one ' ' on each side alike.
bool IsSpace(unit16 unit) {
    return (unit >= 0x09 && unit <= 0x0D) || unit == 0x20 || unit == 0x85 || unit == 0xA0 ||
           unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 ||
           unit == 0x2029 || unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

// Units that draw nothing between the letters of a word: controls, the soft hyphen, zero-width
// spaces and joiners, the byte order mark, and the noncharacters (one of them separates blocks).
bool IsInvisible(unit16 unit) {
    // Callers test IsSpace first, so tab to carriage return become spaces before this test could
    // drop them. Dropping 0xFFFF keeps kBlockSeparator out of both the text and the pattern, so no
    // match can cross a block boundary.
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || unit == 0xAD ||
           (unit >= 0x200B && unit <= 0x200D) || unit == 0x2060 || unit == 0xFEFF ||
           unit == 0xFFFE || unit == 0xFFFF;
}

bool IsHighSurrogate(unit16 unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(unit16 unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Folds in place, unit for unit; a surrogate pair stays a pair (or is left as it is).
void FoldAll(unit16* units, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const unit16 unit = units[i];
        // A well-formed pair is decoded, folded as one code point and re-encoded in the same two
        // slots; for example D801 DC00 decodes to 0x10400.
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
            const UChar32 cp = 0x10000 + ((UChar32(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            const UChar32 folded = u_foldCase(cp, U_FOLD_CASE_DEFAULT);
            // A fold that lands below 0x10000 would need one unit instead of two, so the pair is
            // kept unchanged and the length stays fixed.
            if (folded >= 0x10000 && folded <= 0x10FFFF) {
                units[i] = unit16(0xD800 + ((folded - 0x10000) >> 10));
                units[i + 1] = unit16(0xDC00 + ((folded - 0x10000) & 0x3FF));
            }
            // Skips the low half, which has just been written.
            ++i;
            continue;
        }
        // An unpaired surrogate also lands here, and FoldUnit returns it unchanged.
        units[i] = FoldUnit(unit);
    }
}

}  // namespace

unit16 FoldUnit(unit16 unit) {
    // ASCII fast path: for example 'A' (0x41) becomes 0x61, and every other unit below 0x80 is
    // kept.
    if (unit < 0x80) return unit >= 'A' && unit <= 'Z' ? unit16(unit + 32) : unit;
    // A lone half of a pair cannot be folded by itself.
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) return unit;
    const UChar32 folded = u_foldCase(unit, U_FOLD_CASE_DEFAULT);
    // A fold that leaves the basic plane would change the length: kept as it is.
    return folded <= 0xFFFF ? unit16(folded) : unit;
}

std::unique_ptr<SearchText> SearchText::build(ldomDocument& document) {
    std::unique_ptr<SearchText> text(new SearchText());
    struct Walker {
        SearchText& text;
        void walk(ldomNode* element, int depth) {
            // The depth limit ends the walk on very deep trees. Text nodes sitting directly in an
            // element that is not laid out as text are not collected, because the walk skips
            // non-elements.
            if (!element || !element->isElement() || depth > kMaxLayoutDepth) return;
            if (element->renderMethod() == RenderMethod::Invisible) return;
            // The first element laid out as text becomes one block with its whole subtree, and the
            // walk does not descend further into it.
            if (IsLaidOutAsText(element)) {
                text.addBlock(element);
                return;
            }
            for (int i = 0; i < element->childCount(); ++i)
                walk(element->childAt(i), depth + 1);
        }
    };
    Walker{*text}.walk(document.getRootNode(), 0);
    // The copy is taken only after every block is in, so folded_ has exactly plain_'s length and
    // indices are shared.
    text->folded_ = text->plain_;
    FoldAll(text->folded_.data(), text->folded_.size());
    return text;
}

void SearchText::addBlock(ldomNode* element) {
    Block block;
    block.element = element;
    block.start = static_cast<uint32_t>(plain_.size());
    // Starting as if a space came just before drops the block's leading white space.
    lastWasSpace_ = true;
    addText(element, 0);
    block.end = static_cast<uint32_t>(plain_.size());
    // A block that yields no units gets neither an entry nor a separator.
    if (block.end == block.start) return;
    blocks_.push_back(block);
    // block.end points at this separator, so a block's units are [start, end).
    plain_.push_back(kBlockSeparator);
    // Clearing lastNode_ makes the next block's first unit always open a new run.
    lastNode_ = nullptr;
}

void SearchText::addText(ldomNode* element, int depth) {
    if (depth > kMaxLayoutDepth) return;
    for (int i = 0; i < element->childCount(); ++i) {
        ldomNode* child = element->childAt(i);
        if (!child) continue;
        if (child->isElement()) {
            if (child->renderMethod() == RenderMethod::Invisible) continue;
            // A line break parts words as a space does.
            if (child->isNodeName("br") && !lastWasSpace_) {
                append(' ', nullptr, 0);
                continue;
            }
            addText(child, depth + 1);
            continue;
        }
        // lastWasSpace_ carries across text nodes, so "a " followed by " b" still gives a single
        // space.
        const string16 nodeText = child->text();
        for (int32_t k = 0; k < nodeText.Length(); ++k) {
            const unit16 unit = nodeText[k];
            if (IsSpace(unit)) {
                // A collapsed run keeps the offset of its first space. The units it skips break
                // offset continuity, so the next unit opens a new run.
                if (!lastWasSpace_) append(' ', child, static_cast<uint32_t>(k));
                continue;
            }
            // Dropped units leave lastWasSpace_ untouched: a space, a soft hyphen and a space
            // still give one space.
            if (IsInvisible(unit)) continue;
            append(unit, child, static_cast<uint32_t>(k));
        }
    }
}

void SearchText::append(unit16 unit, ldomNode* node, uint32_t offset) {
    const uint32_t at = static_cast<uint32_t>(plain_.size());
    lastWasSpace_ = unit == ' ';
    plain_.push_back(unit);
    if (!node) {
        // A space standing for an element (a line break): it maps to where the text goes on.
        return;
    }
    // A new run starts where the source jumps. For example, "a  b" collected from offsets 0, 1 and
    // 3 gives runs at unit 0 (offset 0) and unit 2 (offset 3).
    if (node != lastNode_ || offset != lastOffset_ + 1 || runs_.empty())
        runs_.push_back(Run{at, offset, node});
    lastNode_ = node;
    lastOffset_ = offset;
}

int SearchText::blockOf(uint32_t at) const {
    // Finds the first block starting after `at`; the block before it holds `at`. A separator index
    // therefore belongs to the block it ends, and -1 means `at` precedes every block.
    auto it = std::upper_bound(blocks_.begin(), blocks_.end(), at,
                               [](uint32_t value, const Block& block) { return value < block.start; });
    if (it == blocks_.begin()) return -1;
    return static_cast<int>(it - blocks_.begin()) - 1;
}

bool SearchText::unitAt(int block, const ldomPosition& position, uint32_t& at) const {
    if (block < 0 || block >= static_cast<int>(blocks_.size()) || position.isNull()) return false;
    const Block& b = blocks_[static_cast<size_t>(block)];
    const ldomNode* node = position.getNode();
    // A negative offset is read as the start of the node.
    const uint32_t offset = position.getOffset() < 0 ? 0 : uint32_t(position.getOffset());
    auto it = std::upper_bound(runs_.begin(), runs_.end(), b.start,
                               [](uint32_t value, const Run& run) { return value < run.at; });
    // Steps back to the run at or before the block start, which may belong to the previous block;
    // the check below skips such a run.
    if (it != runs_.begin()) --it;
    bool inNode = false;
    for (; it != runs_.end() && it->at < b.end; ++it) {
        if (it->at < b.start) continue;
        // A run covers the units up to the next run's start, capped at the block end.
        const uint32_t runEnd = it + 1 != runs_.end() ? std::min((it + 1)->at, b.end) : b.end;
        if (it->node != node) {
            // The runs of the node are behind: the position lies in units left out.
            if (inNode) {
                at = it->at;
                return true;
            }
            continue;
        }
        inNode = true;
        // The offset falls in units that were dropped or collapsed before this run. For example,
        // "co" + soft hyphen + "op" has runs at unit 0 (offset 0) and unit 2 (offset 3), so offset
        // 2 maps to unit 2.
        if (offset < it->offset) {
            at = it->at;
            return true;
        }
        if (offset < it->offset + (runEnd - it->at)) {
            // Inside the run the mapping is one for one: in the same example, offset 4 maps to
            // unit 2 + (4 - 3) = 3.
            at = it->at + (offset - it->offset);
            return true;
        }
    }
    if (!inNode) return false;
    // The offset lies past the node's last collected unit, so it maps to the block's separator.
    at = b.end;
    return true;
}

ldomPosition SearchText::startOf(uint32_t at) const {
    return positionOf(at, false);
}

ldomPosition SearchText::positionOf(uint32_t at, bool after) const {
    auto it = std::upper_bound(runs_.begin(), runs_.end(), at,
                               [](uint32_t value, const Run& run) { return value < run.at; });
    // An index before the first run has no source node, so the result is a null position.
    if (it == runs_.begin()) return ldomPosition();
    const Run& run = *(it - 1);
    // With `after`, the position points just past the unit's source. For example, a run at unit 2
    // with offset 3 gives offset 4 for unit 3, or 5 with `after`.
    const uint32_t offset = run.offset + (at - run.at) + (after ? 1 : 0);
    return ldomPosition(run.node, static_cast<int>(offset));
}

ldomXRange SearchText::rangeOf(uint32_t start, uint32_t end) const {
    if (end <= start) return ldomXRange();
    // The ends are in order already: set as they are, without the comparison of their paths.
    ldomXRange range;
    range.setStart(positionOf(start, false));
    // The last unit's position plus one makes the end exclusive: units [2, 4) run from the
    // position of unit 2 to just past unit 3.
    range.setEnd(positionOf(end - 1, true));
    return range;
}

std::vector<unit16> SearchPattern(const string16& text, SearchCase searchCase) {
    std::vector<unit16> pattern;
    // Starting false keeps one leading space, and a trailing one is kept too; each must then match
    // a space in the text.
    bool lastWasSpace = false;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const unit16 unit = text[i];
        if (IsSpace(unit)) {
            if (!lastWasSpace) pattern.push_back(' ');
            lastWasSpace = true;
            continue;
        }
        if (IsInvisible(unit)) continue;
        pattern.push_back(unit);
        lastWasSpace = false;
    }
    // Nothing but spaces is no text to look for.
    if (std::all_of(pattern.begin(), pattern.end(), [](unit16 u) { return u == ' '; }))
        pattern.clear();
    // Folding uses the same FoldAll as the text, so a folded pattern compares unit for unit with
    // folded().
    if (searchCase == SearchCase::Insensitive) FoldAll(pattern.data(), pattern.size());
    return pattern;
}
