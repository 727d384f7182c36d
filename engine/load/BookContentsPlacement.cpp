/*
 * Turns three forms of a book's contents into entries of a KsContentsBuilder on the document, and
 * each function makes its own builder. For EPUB, a map from part path to fragment id resolves
 * "path#anchor" targets to nodes, which are added depth first with the level rising one per
 * nesting. MOBI and KF8 links are added as given. CHM items get "#id" link targets and levels
 * derived from the parent indices ChmContentsParents returns.
 */
#include "engine/load/BookContentsPlacement.h"

#include <unordered_map>

#include "engine/books/ChmSitemap.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/core/TnPropContainer.h"
#include "engine/dom/KsContentsBuilder.h"
#include "engine/dom/ldomDocument.h"

namespace {

struct NameHash {
    // Uses the string's own hash, taken as an unsigned 32-bit value, so string16 can key an
    // unordered_map.
    size_t operator()(const string16& name) const { return static_cast<uint32_t>(name.Hash()); }
};
using FragmentIds = std::unordered_map<string16, string16, NameHash>;

// The element an EPUB contents target ("path#anchor") names in the merged document.
ldomNode* FindTarget(ldomDocument& document, const FragmentIds& ids, const string16& target) {
    // This is the index of the first '#', or negative when there is none. For "ch1.xhtml#s2" it is
    // 9, giving the part "ch1.xhtml" and the anchor "s2".
    const int32_t hash = target.FindUnit('#');
    auto part = ids.find(hash >= 0 ? target.Left(hash) : target);
    if (part == ids.end()) return nullptr;
    // A '#' with nothing after it counts as no anchor. Otherwise the anchor is looked up as
    // fragment id, '_', anchor.
    if (hash >= 0 && hash + 1 < target.Length()) {
        string16 id = part->second;
        id.Append('_');
        id.Append(target.Substr(hash + 1));
        if (ldomNode* anchor = document.getNodeById(id)) return anchor;
        LogDebug("TOC anchor %s not found; the entry points at the start of its part",
                 String16ToUtf8(target).CStr());
    }
    // This is the element carrying the part's fragment id, or null when the document has none.
    return document.getNodeById(part->second);
}

// The table's depth is bounded (kMaxTocDepth), so the recursion is too.
void PlaceTocEntries(ldomDocument& document, const FragmentIds& ids,
                     const std::vector<BookTocEntry>& entries, int level,
                     KsContentsBuilder& contents) {
    for (const BookTocEntry& entry : entries) {
        // An entry without a target looks nothing up and has no place.
        ldomNode* place = entry.target.Empty() ? nullptr : FindTarget(document, ids, entry.target);
        // An entry is kept when it has a place or children, and a childless entry without a place
        // is dropped.
        if (!place && entry.children.empty()) {
            if (!entry.target.Empty())
                LogDebug("TOC entry %s points at no part of the book",
                         String16ToUtf8(entry.title).CStr());
            continue;
        }
        // An empty ldomPosition stands for a heading without a place.
        contents.add(level, entry.title, place ? ldomPosition(place, 0) : ldomPosition(),
                     string16());
        // Children follow their parent one level deeper, so the builder receives entries in
        // reading order.
        PlaceTocEntries(document, ids, entry.children, level + 1, contents);
    }
}

// The place of a CHM page (at an anchor of it when the page has that anchor) as a link.
string16 ChmTarget(ldomDocument& document, int page, const string16& anchor) {
    // Each CHM page has its own fragment id from ChmBook::FragmentId.
    const string16 fragment = ChmBook::FragmentId(page);
    if (!anchor.Empty()) {
        const string16 id = fragment + string16("_") + anchor;
        // Tries the anchor inside the page first, then the page itself, and otherwise returns an
        // empty target.
        if (document.getNodeById(id)) return string16("#") + id;
    }
    if (document.getNodeById(fragment)) return string16("#") + fragment;
    return string16();
}

}  // namespace

void PlaceBookNavigation(ldomDocument& document, const BookNavigation& navigation) {
    KsContentsBuilder contents(document);
    for (const BookContentsLink& link : navigation.contents)
        contents.add(link.level, link.title, link.target);
    // The start link is written only when there is one and the document has properties.
    if (!navigation.startLink.Empty() && document.getProps())
        document.getProps()->writeText("doc.start.link", navigation.startLink);
}

void PlaceBookToc(ldomDocument& document, const BookToc& toc, const std::vector<BookPart>& parts) {
    FragmentIds ids;
    for (const BookPart& part : parts)
        ids.emplace(part.path, part.fragmentId);
    KsContentsBuilder contents(document);
    PlaceTocEntries(document, ids, toc.entries(), 0, contents);
}

void PlaceChmContents(ldomDocument& document, const std::vector<ChmBook::ContentsItem>& items) {
    std::vector<int> levels;
    for (const ChmBook::ContentsItem& item : items)
        levels.push_back(item.level);
    // The file's levels may jump; the nesting is that of ChmContentsParents.
    const std::vector<int> parents = ChmContentsParents(levels);
    // `depths[k]` is the level given to item k, in the same order as `items`.
    std::vector<int> depths;
    KsContentsBuilder contents(document);
    for (size_t i = 0; i < items.size(); ++i) {
        const ChmBook::ContentsItem& item = items[i];
        string16 target;
        if (item.page >= 0) {
            target = ChmTarget(document, item.page, item.anchor);
        } else if (item.heading) {
            // A heading without a page borrows the target of the first later item whose page
            // resolves. An item whose ChmTarget is empty does not end the search.
            for (size_t next = i + 1; next < items.size() && target.Empty(); ++next)
                if (items[next].page >= 0)
                    target = ChmTarget(document, items[next].page, items[next].anchor);
        }
        // A negative parent means a root at level 0, and any other item sits one below its parent.
        // Parents -1, 0, 1 give depths 0, 1, 2.
        depths.push_back(parents[i] < 0 ? 0 : depths[static_cast<size_t>(parents[i])] + 1);
        // The target stays a link, found when the entry's place is first asked for.
        contents.add(depths.back(), item.title, ldomPosition(), target);
    }
}
