/*
 * Rebuilds a KF8 part as XHTML streams the shared import path can parse. Open decodes the text
 * through Kf8Text and adds the fonts and stylesheet flows to the container the images are already
 * in. It then scans every part twice: first to collect the rewrites of `kindle:` attributes and
 * the offsets that links, contents and guide point to, then with one MarkupAnchorPlanner per part
 * to plan anchors at those offsets. The order matters: every part's targets must be known before
 * anchors are planned, and every planner must finish before link text can name an id. The anchor
 * edits and rewrites of each part are then applied lazily by a KsSplicedStream over its bytes.
 */
#include "engine/books/Kf8Book.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "engine/books/Kf8FontRecord.h"
#include "engine/books/Kf8Links.h"
#include "engine/books/Kf8Parts.h"
#include "engine/books/Kf8Text.h"
#include "engine/books/KsPDBContainer.h"
#include "engine/books/MarkupAnchorPlanner.h"
#include "engine/books/MarkupTagScanner.h"
#include "engine/books/MobiIndex.h"
#include "engine/books/MobiMetadata.h"
#include "engine/books/MobiNcx.h"
#include "engine/books/PDBFile.h"
#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/streams/KsSplicedStream.h"

namespace {

constexpr uint32_t kKf8Version = 8;
constexpr uint32_t kExthBoundary = 121;
constexpr uint32_t kExthCoverUri = 129;
constexpr char kBoundaryMark[] = "BOUNDARY";
enum GuideTag : uint8_t { kGuideTitle = 1, kGuideFragment = 6 };

// A place in the reassembled parts.
struct Place {
    uint32_t part = 0;
    uint32_t offset = 0;
};

// Resource numbers are 1-based while item names count from 0, so resource 5 becomes
// "mobi_image_4".
std::string ImageName(uint32_t resource) {
    return "mobi_image_" + std::to_string(resource - 1);
}
std::string FontName(uint32_t resource) {
    return "mobi_font_" + std::to_string(resource - 1);
}
std::string FlowName(uint32_t flow) {
    return "kindle_flow_" + std::to_string(flow) + ".css";
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// What the text's `kindle:` URIs become: resources by the names of the container.
class ResourceNames {
public:
    ResourceNames(KsPDBContainer& container, size_t flowCount)
        : container_(container), flowCount_(flowCount) {}

    // The name for a kindle:embed or kindle:flow URI, or empty when it names nothing here.
    std::string For(std::string_view uri) const {
        uint32_t number = 0;
        // An embed number tries the image name first, then the font name, and yields the first one
        // the container holds. A number naming neither gives an empty result, so the URI is left
        // as it was.
        if (ParseKindleEmbed(uri, number) && number > 0) {
            for (const std::string& name : {ImageName(number), FontName(number)})
                if (container_.HasItem(Utf8ToString16(name.c_str()))) return name;
            return {};
        }
        // Flow 0 is the text itself, never a stylesheet.
        if (ParseKindleFlow(uri, number) && number > 0 && number < flowCount_)
            return FlowName(number);
        return {};
    }

    // The text with every kindle:embed URI in it (CSS url()s) replaced by its name.
    std::string InText(std::string_view text) const {
        std::string out;
        size_t from = 0;
        // Each occurrence is replaced when its full URI resolves to a name. Otherwise only the 13
        // characters of "kindle:embed:" are copied, and the search resumes after them, so the loop
        // always advances.
        for (size_t at; (at = text.find("kindle:embed:", from)) != std::string_view::npos;) {
            const size_t length = KindleEmbedLength(text.substr(at));
            const std::string name = length ? For(text.substr(at, length)) : std::string();
            out.append(text.substr(from, at - from));
            if (name.empty()) {
                out.append(text.substr(at, 13));
                from = at + 13;
            } else {
                out.append(name);
                from = at + length;
            }
        }
        out.append(text.substr(from));
        return out;
    }

private:
    KsPDBContainer& container_;
    size_t flowCount_;
};

// A `kindle:pos` link's place, or false.
bool LinkPlace(const Kf8Parts& parts, std::string_view uri, Place& place) {
    Kf8Position position;
    // False when the URI does not parse or when its fragment id and offset resolve to no part.
    return ParseKindlePos(uri, position) &&
           parts.Resolve(position.fid, position.offset, place.part, place.offset);
}

// A change of one part's bytes waiting for the anchors of every part: an attribute value (or
// an attribute, for `aid`) replaced by `text`, or by the link to `target` when `isLink`.
struct Rewrite {
    uint32_t position = 0;
    uint32_t removed = 0;
    bool isLink = false;
    Place target;
    std::string text;
};

// What one part's scan finds.
struct PartScan {
    std::vector<Rewrite> rewrites;
    uint32_t bodyEnd = 0;  // just after its body start tag
    bool bodySeen = false;
};

void ScanTag(const ScannedTag& tag, const Kf8Parts& parts, const ResourceNames& names,
             PartScan& scan, std::vector<std::vector<uint32_t>>& targets) {
    // Incomplete tags and comments have no attributes to rewrite; special and closing tags are
    // skipped as well.
    if (!tag.complete || tag.comment) return;
    const TagParts parsed = ParseTagParts(tag.bytes);
    if (parsed.special || parsed.closing) return;
    // Only the first body tag counts; its end marks where the part's merged content begins.
    if (!scan.bodySeen && IsAsciiName(parsed.name, "body")) {
        scan.bodySeen = true;
        scan.bodyEnd = tag.end;
    }
    for (const TagAttribute& attribute : parsed.attributes) {
        // The aid attributes only serve the fragment selectors; no style or link uses them.
        if (IsAsciiName(attribute.name, "aid")) {
            // The blank before aid is removed too, so `<p aid="x">` becomes `<p>` rather than `<p
            // >`.
            const bool blankBefore =
                attribute.start > 0 &&
                (tag.bytes[attribute.start - 1] == ' ' || tag.bytes[attribute.start - 1] == '\n' ||
                 tag.bytes[attribute.start - 1] == '\t');
            const size_t from = blankBefore ? attribute.start - 1 : attribute.start;
            // Adding tag.start turns the attribute's tag-relative offset into an offset within the
            // part's bytes, which the spliced stream expects.
            scan.rewrites.push_back(
                Rewrite{tag.start + uint32_t(from), uint32_t(attribute.end - from), false, {}, {}});
            continue;
        }
        const std::string_view value = attribute.value;
        if (value.find("kindle:") == std::string_view::npos) continue;
        Rewrite rewrite;
        rewrite.position = tag.start + uint32_t(attribute.valueStart);
        rewrite.removed = uint32_t(value.size());
        Place place;
        // A kindle:pos link is only recorded here; its text is made after the anchors exist,
        // because the target's id is not yet known. Past kMaxMobiLinkTargets, a link is still
        // rewritten, but its offset is not added to the wanted anchors.
        if (StartsWith(value, "kindle:pos:")) {
            if (!LinkPlace(parts, value, place)) {
                LogDebug("KF8: the link %.*s leads nowhere", int(value.size()), value.data());
                continue;
            }
            rewrite.isLink = true;
            rewrite.target = place;
            if (targets[place.part].size() < kMaxMobiLinkTargets)
                targets[place.part].push_back(place.offset);
        } else if (StartsWith(value, "kindle:embed:") || StartsWith(value, "kindle:flow:")) {
            rewrite.text = names.For(value);
            if (rewrite.text.empty()) continue;
        } else {
            // Other values, such as style attributes holding CSS url()s, get their embed URIs
            // replaced in place. An unchanged result means there is nothing to rewrite.
            rewrite.text = names.InText(value);
            if (rewrite.text == value) continue;
        }
        scan.rewrites.push_back(std::move(rewrite));
    }
}

// Scans a whole part in one Feed and Finish; the callbacks run during those two calls.
void Scan(const std::string& bytes, MarkupTagScanner::Callbacks callbacks) {
    MarkupTagScanner scanner(std::move(callbacks));
    scanner.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    scanner.Finish();
}

}  // namespace

string16 Kf8Book::PartNameOf(size_t part) {
    char name[32];
    // Four zero-padded digits: part 3 gives "part0003.xhtml", and a number above 9999 simply gets
    // longer.
    std::snprintf(name, sizeof name, "part%04zu.xhtml", part);
    return string16(name);
}

bool Kf8Book::FindPart(PDBFile& file, uint32_t& partRecord) {
    if (file.Format() != PDB_FORMAT_MOBI) return false;
    const PdbBookHeader& header = file.BookHeader();
    // A file that is KF8 throughout has its KF8 record 0 at record 0 itself.
    if (header.formatVersion == kKf8Version) {
        partRecord = 0;
        return true;
    }
    uint32_t boundary = 0;
    const std::vector<uint8_t>& record0 = file.Record0();
    if (!FindExthNumber(record0.data(), record0.size(), header, kExthBoundary, boundary))
        return false;
    std::vector<uint8_t> mark, part0;
    // The boundary must be a record of the file with a record before it. That earlier record must
    // be exactly the 8 bytes of "BOUNDARY", without the terminating NUL that sizeof counts.
    if (boundary == 0 || boundary >= file.RecordCount() ||
        !file.ReadRawRecord(boundary - 1, mark) || mark.size() != sizeof kBoundaryMark - 1 ||
        std::memcmp(mark.data(), kBoundaryMark, mark.size()) != 0) {
        LogWarn("KF8: the boundary record %u of the joint file is missing", boundary);
        return false;
    }
    // The part's own record 0 must say it is KF8.
    if (!file.ReadRawRecord(boundary, part0) || part0.size() < 40 ||
        PdbU32(&part0[36]) != kKf8Version) {
        LogWarn("KF8: record %u of the joint file is no KF8 record 0", boundary);
        return false;
    }
    partRecord = boundary;
    return true;
}

// Drops whatever Open had built, so a failed book exposes no parts, navigation or container. It
// always returns false, so callers can return its result directly.
bool Kf8Book::Fail(const std::string& what) {
    error_ = what;
    parts_.clear();
    navigation_ = BookNavigation{};
    resources_ = nullptr;
    return false;
}

bool Kf8Book::Open(KsRef<KsStream> stream, PDBFile& file, uint32_t partRecord,
                   KsRef<KsPDBContainer> container) {
    *this = Kf8Book{};
    if (!container) return Fail("no container for the resources");
    KsPDBContainer& resources = *container;
    Kf8Text kf8;
    if (!kf8.Open(stream, partRecord)) return Fail(kf8.Error());
    PDBFile& part = kf8.Part();
    Kf8Parts& parts = kf8.Parts();
    const std::vector<Kf8Flow>& flows = kf8.Flows();
    const PdbBookHeader& header = part.BookHeader();
    const uint32_t recordCount = file.RecordCount();
    const PdbRecordReader records = part.RecordReader();

    // Fonts sit among the resources, beside the images the file's container has already, named
    // as the stylesheets' @font-face rules name them; the loader registers them.
    const uint32_t firstResource = file.BookHeader().firstImageRecord;
    std::vector<uint8_t> record;
    for (uint32_t r = firstResource; r < recordCount; ++r) {
        // Records shorter than four bytes or not starting with "FONT" are not fonts. A font that
        // fails to decode is logged and skipped, so its URIs stay unresolved.
        if (!records(r, record) || record.size() < 4 || std::memcmp(record.data(), "FONT", 4))
            continue;
        std::vector<uint8_t> font;
        if (!DecodeKf8Font(record, font)) {
            LogWarn("KF8: the font in record %u cannot be decoded", r);
            continue;
        }
        resources.AddItem(std::make_unique<KsPDBMemoryContainerItem>(
            std::string(font.begin(), font.end()),
            Utf8ToString16(FontName(r - firstResource + 1).c_str())));
    }
    // Built after the fonts are added, because For asks the container which names exist.
    const ResourceNames names(resources, flows.size());
    // Flow 0 is the text. Each later flow becomes a stylesheet item whose embed URIs already name
    // images or fonts.
    for (size_t k = 1; k < flows.size(); ++k) {
        const std::string_view css = kf8.Flow(k);
        resources.AddItem(std::make_unique<KsPDBMemoryContainerItem>(
            names.InText(css), Utf8ToString16(FlowName(uint32_t(k)).c_str())));
    }

    // Every part's links first, so that each part knows the places others point into.
    std::vector<std::vector<uint32_t>> targets(parts.Count());
    // targets[p] collects the offsets in part p that a link, contents entry or guide entry points
    // at; scans[p] holds part p's rewrites and body end.
    std::vector<PartScan> scans(parts.Count());
    for (size_t p = 0; p < parts.Count(); ++p)
        Scan(parts.Bytes(p),
             {[&](const ScannedTag& tag) { ScanTag(tag, parts, names, scans[p], targets); },
              nullptr});

    // The table of contents and the guide point into the parts the same way.
    struct Entry {
        int level;
        string16 title;
        bool placed;
        Place place;
    };
    std::vector<Entry> contents;
    std::vector<Place> starts;
    uint32_t ncxRecord = 0, guideRecord = 0;
    if (kf8.RecordOf(Kf8Text::kNcxField, ncxRecord)) {
        MobiIndex ncx;
        if (ncx.Read(records, ncxRecord)) {
            const std::vector<MobiNcxEntry> entries = ReadMobiNcxEntries(ncx);
            for (const MobiContentsItem& item : MobiContentsOrder(entries)) {
                const MobiNcxEntry& e = entries[item.entry];
                Entry entry{item.level, e.title, false, {}};
                // A fragment position is preferred over a plain position. An entry with neither
                // stays in the contents with no place.
                if (e.hasFragment)
                    entry.placed = parts.Resolve(e.fid, e.fragmentOffset, entry.place.part,
                                                 entry.place.offset);
                else if (e.hasPosition)
                    entry.placed = parts.Locate(e.position, entry.place.part, entry.place.offset);
                if (entry.placed) targets[entry.place.part].push_back(entry.place.offset);
                contents.push_back(std::move(entry));
            }
        } else {
            LogWarn("KF8: the table of contents (NCX index) cannot be read: %s",
                    ncx.Error().c_str());
        }
    }
    if (kf8.RecordOf(Kf8Text::kGuideField, guideRecord)) {
        MobiIndex guide;
        if (guide.Read(records, guideRecord)) {
            for (size_t g = 0; g < guide.EntryCount(); ++g) {
                const std::string_view type = guide.Label(g);
                uint32_t fid = 0, offset = 0;
                Place place;
                // Only text or start entries count, with values 0 and 1 of tag 6 read as fragment
                // id and offset. The first one that resolves becomes the start link.
                if ((IsAsciiName(type, "text") || IsAsciiName(type, "start")) &&
                    guide.Value(g, kGuideFragment, 0, fid) &&
                    guide.Value(g, kGuideFragment, 1, offset) &&
                    parts.Resolve(fid, offset, place.part, place.offset)) {
                    targets[place.part].push_back(place.offset);
                    starts.push_back(place);
                }
            }
        }
    }

    // Anchors part by part. A place up to the end of the body start tag is the part's start:
    // merged into one document, a part keeps only what is inside its body.
    std::vector<std::unique_ptr<MarkupAnchorPlanner>> planners(parts.Count());
    std::vector<std::vector<KsStreamEdit>> edits(parts.Count());
    for (size_t p = 0; p < parts.Count(); ++p) {
        std::vector<uint32_t>& wanted = targets[p];
        // Sorted and deduplicated, so each offset is handed to the planner once and in order.
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        const uint32_t body = scans[p].bodyEnd;
        wanted.erase(std::remove_if(wanted.begin(), wanted.end(),
                                    [body](uint32_t offset) { return offset < body; }),
                     wanted.end());
        planners[p] = std::make_unique<MarkupAnchorPlanner>(std::move(wanted), "kindle_pos_",
                                                            MarkupAnchorPlanner::Utf8Text::Yes);
        MarkupAnchorPlanner& planner = *planners[p];
        // This second pass over the same bytes plans the anchor edits. Its ids must exist before
        // any link text is made.
        Scan(parts.Bytes(p), planner.ScannerCallbacks());
        planner.Finish(parts.Length(p));
        edits[p] = planner.TakeEdits();
    }
    // Used only after every planner has finished. A link to part 3, offset 500, gives
    // "part0003.xhtml#" plus the id when the planner has an id for that offset, and
    // "part0003.xhtml" otherwise.
    const auto linkTo = [&](const Place& place) {
        std::string link = String16ToUtf8(PartNameOf(place.part)).CStr();
        if (const std::string* id = planners[place.part]->IdOf(place.offset)) link += "#" + *id;
        return link;
    };

    for (size_t p = 0; p < parts.Count(); ++p) {
        // Rewrites are appended after the anchor edits, and the stable sort by position keeps that
        // order among edits at the same position.
        for (Rewrite& rewrite : scans[p].rewrites)
            edits[p].push_back(
                KsStreamEdit{rewrite.position, rewrite.removed,
                             rewrite.isLink ? linkTo(rewrite.target) : std::move(rewrite.text)});
        std::stable_sort(
            edits[p].begin(), edits[p].end(),
            [](const KsStreamEdit& a, const KsStreamEdit& b) { return a.position < b.position; });
        // The bytes are moved out of parts and copied into the memory stream, because this local
        // string ends with the loop iteration.
        const std::string bytes = parts.TakeBytes(p);
        KsRef<KsStream> base =
            CreateMemoryStream(bytes.data(), ks_pos_t(bytes.size()), MemoryCopy::Copy);
        KsRef<KsStream> edited = KsSplicedStream::Create(base, std::move(edits[p]));
        // A null spliced stream fails the whole book instead of dropping one part.
        if (!edited) return Fail("the links of part " + std::to_string(p) + " do not fit it");
        edited->SetName(PartNameOf(p).CStr());
        parts_.push_back(Part{PartNameOf(p), edited});
    }
    // Contents entries without a place keep their title and level with an empty target.
    for (const Entry& entry : contents)
        navigation_.contents.push_back(BookContentsLink{
            entry.level, entry.title,
            entry.placed ? Utf8ToString16(linkTo(entry.place).c_str()) : string16()});
    // Only the first resolved guide start is used.
    if (!starts.empty()) navigation_.startLink = Utf8ToString16(linkTo(starts[0]).c_str());

    // The metadata: the file's, then the KF8 record 0's, which describe what is shown.
    properties_ = CreatePropContainer();
    // Copied in this order, so the KF8 record 0's values replace the file's wherever both set one.
    properties_->copyAllFrom(*file.Properties());
    properties_->copyAllFrom(*part.Properties());
    string16 cover;
    // An existing cover name is kept; EXTH is searched only when the name is missing or empty.
    if (!properties_->readText("doc.cover.file", cover) || cover.Empty()) {
        // EXTH 129 names the cover as a kindle:embed URI; only an image will do.
        const std::vector<uint8_t>& r0 = part.Record0();
        ForEachExthRecord(
            r0.data(), r0.size(), header, [&](uint32_t type, const uint8_t* data, size_t length) {
                // Once a cover is found, later EXTH 129 records are ignored. A URI whose resource
                // is not an image item, such as a font, is skipped.
                if (type != kExthCoverUri || !cover.Empty()) return;
                uint32_t resource = 0;
                const std::string_view uri(reinterpret_cast<const char*>(data), length);
                if (ParseKindleEmbed(uri, resource) && resource > 0 &&
                    resources.HasItem(Utf8ToString16(ImageName(resource).c_str())))
                    cover = Utf8ToString16(ImageName(resource).c_str());
            });
        if (!cover.Empty()) properties_->writeText("doc.cover.file", cover);
    }
    // Set only on success; Fail leaves it null.
    resources_ = container;
    return true;
}

int Kf8Book::ImportParts(KsBookPartSink& sink) const {
    const auto fragmentId = [](const string16& name) {
        // Strips the six characters of ".xhtml", so "part0003.xhtml" gives "part0003".
        return name.Substr(0, name.Length() - int32_t(sizeof ".xhtml" - 1));
    };
    // Every path is registered with the sink before the first part is imported.
    for (const Part& part : parts_)
        sink.addPartPath(part.name, fragmentId(part.name));
    int imported = 0;
    for (const Part& part : parts_) {
        KsBookPart text;
        text.stream = part.stream;
        text.parser = KsPartParser::Html;
        text.charset = string16("utf-8");
        text.path = part.name;
        text.container = resources_;
        (void)text.stream->SetPos(0);
        // Each stream is rewound just above, since it may already have been read through
        // PartStream; a failing seek is ignored. A part that fails to import is logged and
        // skipped, so the count tells how many succeeded.
        if (sink.importPart(text))
            ++imported;
        else
            LogWarn("KF8: part %s cannot be parsed", String16ToUtf8(part.name).CStr());
    }
    return imported;
}
