/*
 * Rewrites a MOBI 6 book's HTML text so that its byte-offset links become anchor links. A first
 * scan over the decoded text collects every filepos target and the guide's references, and the NCX
 * positions are added to them. The sorted, deduplicated targets that lie inside the text go to a
 * MarkupAnchorPlanner. A second scan lets the planner place its anchors while it records each
 * filepos attribute to replace. The planner's edits and the href rewrites, sorted by position, are
 * then applied by a spliced stream over the book, and the contents and start link are filled from
 * the ids the planner gave the targets.
 */
#include "engine/books/MobiTextLinks.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/books/MarkupAnchorPlanner.h"
#include "engine/books/MarkupTagScanner.h"
#include "engine/books/MobiIndex.h"
#include "engine/books/MobiNcx.h"
#include "engine/books/MobiVarint.h"
#include "engine/books/PDBFile.h"
#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/streams/KsSplicedStream.h"

namespace {

// The read size of each scanning step, so the whole text is never held in memory at once.
constexpr size_t kScanPieceBytes = 64 * 1024;

// Feeds the whole text to the scanner; false when the text cannot be read to its end.
bool ScanText(KsStream& text, MarkupTagScanner& scanner) {
    // If the rewind fails, nothing is scanned, but Finish still runs and the stream is rewound
    // again for the caller.
    bool complete = text.SetPos(0) == 0;
    std::vector<uint8_t> piece(kScanPieceBytes);
    while (complete) {
        ks_pos_t got = 0;
        const KsStatus status = text.Read(piece.data(), ks_pos_t(piece.size()), &got);
        if (got > 0) scanner.Feed(piece.data(), got);
        // A read error keeps the bytes it delivered and then ends the loop; a zero-byte read marks
        // the end of the text.
        if (status != KS_OK) complete = false;
        if (got == 0) break;
    }
    scanner.Finish();
    (void)text.SetPos(0);
    return complete;
}

struct GuideReference {
    std::string type;  // lower case
    uint32_t target = 0;
};

// What the first pass finds: every offset a link or the guide names.
struct LinkTargets {
    std::vector<uint32_t> offsets;
    std::vector<GuideReference> guide;
    bool full = false;

    // Offsets past kMaxMobiLinkTargets are dropped and only flagged, so the list stays bounded.
    void Add(uint32_t offset) {
        if (offsets.size() < kMaxMobiLinkTargets)
            offsets.push_back(offset);
        else
            full = true;
    }
};

void CollectTargets(const ScannedTag& tag, LinkTargets& found) {
    // Only complete, non-comment opening tags with a decimal filepos count, whatever their name. A
    // reference tag's target is therefore both a link target and a guide entry.
    if (!tag.complete || tag.comment) return;
    const TagParts parts = ParseTagParts(tag.bytes);
    const TagAttribute* filepos = parts.Find("filepos");
    uint32_t offset = 0;
    if (parts.closing || !filepos || !ParseMobiDecimal(filepos->value, offset)) return;
    found.Add(offset);
    if (IsAsciiName(parts.name, "reference")) {
        GuideReference reference;
        if (const TagAttribute* type = parts.Find("type"))
            for (char c : type->value)
                reference.type.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
        reference.target = offset;
        found.guide.push_back(std::move(reference));
    }
}

// The NCX index of the book, in reading order; empty when there is none or it is damaged.
std::vector<std::pair<MobiContentsItem, MobiNcxEntry>> ReadContents(PDBFile& book) {
    std::vector<std::pair<MobiContentsItem, MobiNcxEntry>> contents;
    const uint32_t first = book.BookHeader().ncxIndex;
    // There is no NCX index when the field holds the header's none value, names record 0 (which
    // holds the headers), or names a record number past the file.
    if (first == kNoPdbRecord || first == 0 || first >= book.RecordCount()) return contents;
    MobiIndex index;
    if (!index.Read(book.RecordReader(), first)) {
        LogWarn("MOBI: the table of contents (NCX index) cannot be read: %s",
                index.Error().c_str());
        return contents;
    }
    const std::vector<MobiNcxEntry> entries = ReadMobiNcxEntries(index);
    for (const MobiContentsItem& item : MobiContentsOrder(entries))
        contents.emplace_back(item, entries[item.entry]);
    return contents;
}

// A link rewritten once every anchor is known: the attribute at `position` (`removed` bytes)
// becomes an href to the anchor of `target`.
struct LinkRewrite {
    uint32_t position;
    uint32_t removed;
    uint32_t target;
};

}  // namespace

KsRef<KsStream> PrepareMobiTextLinks(KsRef<PDBFile> book, BookNavigation& navigation) {
    navigation = BookNavigation{};
    // PML and plain text books have no tags to anchor to.
    if (book->Format() != PDB_FORMAT_MOBI || book->ContentKind() != PDB_CONTENT_HTML) return book;
    const uint32_t length = book->TextLength();

    LinkTargets found;
    MarkupTagScanner collector(
        {[&found](const ScannedTag& tag) { CollectTargets(tag, found); }, nullptr});
    if (!ScanText(*book, collector)) LogWarn("MOBI: the text cannot be read to its end");
    const auto contents = ReadContents(*book);
    for (const auto& [item, entry] : contents)
        if (entry.hasPosition) found.Add(entry.position);
    if (found.full)
        LogWarn("MOBI: more than %u link targets; the rest stay unresolved", kMaxMobiLinkTargets);

    std::vector<uint32_t> targets = std::move(found.offsets);
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    // Offsets at or past the text length cannot get an anchor: with a length of 5000, target 4999
    // stays and target 5000 goes.
    const auto pastText = std::lower_bound(targets.begin(), targets.end(), length);
    if (pastText != targets.end()) {
        LogWarn("MOBI: %zu filepos targets lie past the end of the text (%u bytes) and are ignored",
                size_t(targets.end() - pastText), length);
        targets.erase(pastText, targets.end());
    }
    // With nothing to anchor, the contents keep their titles and levels but get no targets, and
    // the book is returned unchanged.
    if (targets.empty()) {
        for (const auto& [item, entry] : contents)
            navigation.contents.push_back(BookContentsLink{item.level, entry.title, string16()});
        return book;
    }

    const bool utf8 = book->BookHeader().textEncoding == kMobiEncodingUtf8;
    MarkupAnchorPlanner planner(
        std::move(targets), "filepos",
        utf8 ? MarkupAnchorPlanner::Utf8Text::Yes : MarkupAnchorPlanner::Utf8Text::No);
    std::vector<LinkRewrite> rewrites;
    MarkupTagScanner::Callbacks callbacks = planner.ScannerCallbacks();
    // This replaces the planner's tag callback but passes every tag to the planner first, so one
    // scan both plans the anchors and finds the filepos attributes.
    callbacks.tag = [&](const ScannedTag& tag) {
        const TagParts parts = planner.OnScannedTag(tag);
        const TagAttribute* filepos = parts.Find("filepos");
        uint32_t target = 0;
        // A link that has an href of its own keeps it.
        if (parts.closing || !filepos || parts.Find("href") ||
            !ParseMobiDecimal(filepos->value, target) || target >= length ||
            rewrites.size() >= kMaxMobiLinkTargets)
            return;
        // This is the attribute's position in the text: the tag's start plus the attribute's
        // offset within the tag. A tag at 1000 whose filepos starts at 3 gives position 1003.
        rewrites.push_back(LinkRewrite{tag.start + uint32_t(filepos->start),
                                       uint32_t(filepos->end - filepos->start), target});
    };
    MarkupTagScanner placer(callbacks);
    (void)ScanText(*book, placer);
    planner.Finish(length);

    std::vector<KsStreamEdit> edits = planner.TakeEdits();
    // A rewrite whose target got no anchor from the planner is dropped, and its filepos attribute
    // stays as written.
    for (const LinkRewrite& rewrite : rewrites)
        if (const std::string* id = planner.IdOf(rewrite.target))
            edits.push_back(
                KsStreamEdit{rewrite.position, rewrite.removed, "href=\"#" + *id + "\""});
    // The sort is stable, so edits at the same position keep the planner's order, with the
    // rewrites after them.
    std::stable_sort(edits.begin(), edits.end(), [](const KsStreamEdit& a, const KsStreamEdit& b) {
        return a.position < b.position;
    });

    for (const auto& [item, entry] : contents) {
        BookContentsLink link;
        link.level = item.level;
        link.title = entry.title;
        // Entries without a position, or whose position got no anchor, keep an empty target.
        if (const std::string* id = entry.hasPosition ? planner.IdOf(entry.position) : nullptr)
            link.target = Utf8ToString16(("#" + *id).c_str());
        navigation.contents.push_back(std::move(link));
    }
    for (const GuideReference& reference : found.guide) {
        const std::string* id = planner.IdOf(reference.target);
        // The first guide reference of type "text" or "start" whose target has an anchor sets the
        // start link.
        if (id && (reference.type == "text" || reference.type == "start")) {
            navigation.startLink = Utf8ToString16(("#" + *id).c_str());
            break;
        }
    }

    KsRef<KsStream> text = KsSplicedStream::Create(book, std::move(edits));
    // When the edits cannot be spliced in, the targets already filled are cleared, so no link
    // points at an anchor that the returned plain book lacks.
    if (!text) {
        LogError("MOBI: the anchors of the links do not fit the text; links stay unresolved");
        for (BookContentsLink& link : navigation.contents)
            link.target.Clear();
        navigation.startLink.Clear();
        return book;
    }
    return text;
}
