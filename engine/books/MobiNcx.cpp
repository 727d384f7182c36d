/*
 * Turns a decoded NCX index into table-of-contents entries and orders them for display.
 * ReadMobiNcxEntries reads each entry's tags from the MobiIndex: the label through the CNCX
 * strings, the position, fragment and depth, and the parent and child entry numbers.
 * MobiContentsOrder then walks the parent/child tree depth-first from the root entries. When no
 * entry has tree tags, it keeps index order instead, with levels derived from the depth tags.
 */
#include "engine/books/MobiNcx.h"

#include <algorithm>

#include "engine/books/MobiIndex.h"
#include "engine/books/MobiMetadata.h"
#include "engine/core/Limits.h"
#include "engine/core/Log.h"

namespace {

enum NcxTag : uint8_t {
    kNcxPosition = 1,
    kNcxLabel = 3,
    kNcxDepth = 4,
    kNcxFragment = 6,
    kNcxParent = 21,
    kNcxFirstChild = 22,
    kNcxLastChild = 23,
};

// Returns the tag's first value widened to 64 bits, so the -1 for an absent tag never collides
// with a stored value, even 0xFFFFFFFF.
int64_t EntryNumber(const MobiIndex& index, size_t entry, uint8_t tag) {
    uint32_t value = 0;
    return index.Value(entry, tag, 0, value) ? int64_t(value) : -1;
}

}  // namespace

std::vector<MobiNcxEntry> ReadMobiNcxEntries(const MobiIndex& index) {
    std::vector<MobiNcxEntry> entries(index.EntryCount());
    for (size_t i = 0; i < entries.size(); ++i) {
        MobiNcxEntry& entry = entries[i];
        uint32_t labelOffset = 0;
        std::string label;
        // A missing label tag, or an offset outside the CNCX records, leaves the title empty.
        if (index.Value(i, kNcxLabel, 0, labelOffset) && index.String(labelOffset, label))
            entry.title = DecodeMobiText(reinterpret_cast<const uint8_t*>(label.data()),
                                         label.size(), index.Encoding());
        entry.hasPosition = index.Value(i, kNcxPosition, 0, entry.position);
        // A fragment needs both values, the fid and the offset; with only one of them the entry
        // has no fragment.
        entry.hasFragment = index.Value(i, kNcxFragment, 0, entry.fid) &&
                            index.Value(i, kNcxFragment, 1, entry.fragmentOffset);
        (void)index.Value(i, kNcxDepth, 0, entry.depth);
        entry.parent = EntryNumber(index, i, kNcxParent);
        entry.firstChild = EntryNumber(index, i, kNcxFirstChild);
        entry.lastChild = EntryNumber(index, i, kNcxLastChild);
    }
    return entries;
}

std::vector<MobiContentsItem> MobiContentsOrder(const std::vector<MobiNcxEntry>& entries) {
    std::vector<MobiContentsItem> order;
    const bool tree = std::any_of(entries.begin(), entries.end(), [](const MobiNcxEntry& e) {
        return e.parent >= 0 || e.firstChild >= 0 || e.lastChild >= 0;
    });
    if (!tree) {
        // Levels from the depth tags, never more than one below the entry before.
        int previous = -1;
        for (size_t i = 0; i < entries.size(); ++i) {
            // Example: depths 0, 3, 1 give levels 0, 1, 1, since an entry may sit at most one
            // level below the entry before it. The level also never reaches kMaxContentsDepth.
            const int level = int(std::min<uint32_t>(
                {entries[i].depth, uint32_t(previous + 1), uint32_t(kMaxContentsDepth - 1)}));
            order.push_back(MobiContentsItem{level, i});
            previous = level;
        }
        return order;
    }
    const int64_t count = int64_t(entries.size());
    // An entry belongs to the first range that claims it. In a sound index every entry lies in
    // one range, so the walk looks at each entry about once; a damaged one with overlapping
    // ranges is cut off at a few times that.
    std::vector<bool> claimed(entries.size(), false);
    // Ten entries give a budget of 104 child slots; each range that is expanded subtracts its
    // width.
    uint64_t budget = 4 * uint64_t(entries.size()) + 64;
    struct Step {
        size_t entry;
        int level;
    };
    std::vector<Step> stack;
    // Roots are pushed last-first so that the first is taken first.
    for (size_t i = entries.size(); i-- > 0;) {
        // Roots are the entries without a parent, or with a parent number outside the index.
        if (entries[i].parent >= 0 && entries[i].parent < count) continue;
        claimed[i] = true;
        stack.push_back(Step{i, 0});
    }
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        order.push_back(MobiContentsItem{step.level, step.entry});
        const MobiNcxEntry& entry = entries[step.entry];
        // Child ranges that are absent, reversed or reach past the last entry give no children.
        if (entry.firstChild < 0 || entry.lastChild < entry.firstChild || entry.lastChild >= count)
            continue;
        if (step.level + 1 >= kMaxContentsDepth) {
            LogWarn("MOBI NCX: entries nested deeper than %d levels are left out",
                    kMaxContentsDepth);
            continue;
        }
        const uint64_t span = uint64_t(entry.lastChild - entry.firstChild) + 1;
        if (span > budget) {
            LogWarn("MOBI NCX: the child ranges overlap; the rest of the contents is left out");
            // This stops the whole walk, not just this range, and returns the order gathered so
            // far.
            break;
        }
        budget -= span;
        // Children are pushed last to first, so the first child is popped next. A child already
        // claimed, by an earlier range or as a root, is skipped.
        for (int64_t child = entry.lastChild; child >= entry.firstChild; --child) {
            if (claimed[size_t(child)]) continue;
            claimed[size_t(child)] = true;
            stack.push_back(Step{size_t(child), step.level + 1});
        }
    }
    // Entries never reached are left out of the order and only counted here. An entry is missed
    // when it lies outside every reached child range, sits below the depth cap or comes after a
    // budget stop.
    if (order.size() < entries.size())
        LogDebug("MOBI NCX: %zu of %zu entries are outside the tree", entries.size() - order.size(),
                 entries.size());
    return order;
}
