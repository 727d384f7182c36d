/*
 * Places a multi-part book's table of contents as a tree under the document's TOC root. Part paths
 * map to fragment ids, and each "path#anchor" target resolves to the anchor's node or, failing
 * that, to its part's node. Entries are added depth first as children of their parent entry, so
 * nesting and reading order follow the source tree.
 */
#include "engine/load/BookTocPlacement.h"

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocument.h"

namespace {

struct NameHash {
    size_t operator()(const string16& name) const { return static_cast<uint32_t>(name.Hash()); }
};
using FragmentIds = std::unordered_map<string16, string16, NameHash>;

// With duplicate paths the first fragment id stays, since emplace leaves an existing key alone.
FragmentIds IdsOf(const std::vector<BookPart>& parts) {
    FragmentIds ids;
    for (const BookPart& part : parts)
        ids.emplace(part.path, part.fragmentId);
    return ids;
}

ldomNode* Find(ldomDocument& document, const FragmentIds& ids, const string16& target) {
    const int32_t hash = target.FindUnit('#');
    auto part = ids.find(hash >= 0 ? target.Left(hash) : target);
    if (part == ids.end()) return nullptr;
    // A '#' as the last character gives no anchor, so the part's start is used.
    if (hash >= 0 && hash + 1 < target.Length()) {
        string16 id = part->second;
        id.Append('_');
        id.Append(target.Substr(hash + 1));
        if (ldomNode* anchor = document.getNodeById(id)) return anchor;
        LogDebug("TOC anchor %s not found; the entry points at the start of its part",
                 String16ToUtf8(target).CStr());
    }
    return document.getNodeById(part->second);
}

// The table's depth is bounded (kMaxTocDepth), so the recursion is too.
void Place(ldomDocument& document, const FragmentIds& ids, const std::vector<BookTocEntry>& entries,
           KsContentsEntry& parent) {
    for (const BookTocEntry& entry : entries) {
        // An entry without a target is a heading, and nothing is looked up for it.
        ldomNode* place = entry.target.Empty() ? nullptr : Find(document, ids, entry.target);
        if (!place && entry.children.empty()) {
            if (!entry.target.Empty())
                LogDebug("TOC entry %s points at no part of the book",
                         String16ToUtf8(entry.title).CStr());
            continue;
        }
        // addChild returns the new entry, which becomes the parent of this entry's own children.
        KsContentsEntry* child = parent.addChild(
            entry.title, place ? ldomPosition(place, 0) : ldomPosition(), string16());
        Place(document, ids, entry.children, *child);
    }
}

}  // namespace

void PlaceBookToc(ldomDocument& document, const BookToc& toc, const std::vector<BookPart>& parts) {
    // The map is a temporary that lives for the whole placement, and the tree starts under the
    // document's TOC.
    Place(document, IdsOf(parts), toc.entries(), *document.getToc());
}
