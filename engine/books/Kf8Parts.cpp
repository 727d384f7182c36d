/*
 * Reads the FDST flow table and rebuilds the XHTML parts of flow 0. Reassemble walks the skeleton
 * index in order, copies each skeleton's span and inserts the fragments that follow it at their
 * label positions. For each fragment it records the part and the insert place, so Resolve can map
 * a fid plus offset to a part. Locate maps a flow 0 position the same way. Any failure empties
 * both tables.
 */
#include "engine/books/Kf8Parts.h"

#include <cstring>

#include "engine/books/MobiIndex.h"
#include "engine/books/MobiVarint.h"
#include "engine/books/PdbHeader.h"
#include "engine/core/Limits.h"

namespace {

constexpr size_t kFdstHeaderBytes = 12;
constexpr size_t kFdstEntryBytes = 8;

enum SkeletonTag : uint8_t { kSkelFragmentCount = 1, kSkelSpan = 6 };
enum FragmentTag : uint8_t { kFragPart = 3, kFragSpan = 6 };

}  // namespace

bool ReadKf8Flows(const std::vector<uint8_t>& record, uint32_t textLength,
                  std::vector<Kf8Flow>& flows) {
    flows.clear();
    if (record.size() < 4 || std::memcmp(record.data(), "FDST", 4) != 0) {
        // No FDST signature: a single flow covering the whole text, and success.
        flows.push_back(Kf8Flow{0, textLength});
        return true;
    }
    if (record.size() < kFdstHeaderBytes) return false;
    const uint32_t count = PdbU32(&record[8]);
    // The table size is computed in 64 bits so a large count cannot wrap past the record size
    // check.
    if (count == 0 || count > kMaxKf8Flows ||
        kFdstHeaderBytes + uint64_t(count) * kFdstEntryBytes > record.size())
        return false;
    uint32_t previousEnd = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* entry = &record[kFdstHeaderBytes + k * kFdstEntryBytes];
        const Kf8Flow flow{PdbU32(entry), PdbU32(entry + 4)};
        // Each flow must start at or after the previous flow's end, so flows ascend and never
        // overlap; gaps between them are allowed.
        if (flow.start < previousEnd || flow.end < flow.start || flow.end > textLength) {
            flows.clear();
            return false;
        }
        previousEnd = flow.end;
        flows.push_back(flow);
    }
    return true;
}

bool Kf8Parts::Fail(const std::string& what) {
    error_ = what;
    parts_.clear();
    fragments_.clear();
    return false;
}

bool Kf8Parts::Reassemble(std::string_view flow0, const MobiIndex& skeletons,
                          const MobiIndex& fragments) {
    parts_.clear();
    fragments_.clear();
    error_.clear();
    const uint64_t flowSize = flow0.size();
    // Budget for the bytes moved by inserts: an insert in the middle of a part shifts its tail, so
    // badly ordered fragments could cost quadratic time. The added constant is a floor for small
    // texts.
    uint64_t work = kMaxKf8InsertWorkFactor * flowSize + 65536;
    uint64_t assembled = 0;
    size_t nextFragment = 0;
    for (size_t s = 0; s < skeletons.EntryCount(); ++s) {
        uint32_t fragmentCount = 0, start = 0, length = 0;
        if (!skeletons.Value(s, kSkelFragmentCount, 0, fragmentCount) ||
            !skeletons.Value(s, kSkelSpan, 0, start) || !skeletons.Value(s, kSkelSpan, 1, length))
            return Fail("skeleton " + std::to_string(s) + " lacks its span");
        if (uint64_t(start) + length > flowSize)
            return Fail("skeleton " + std::to_string(s) + " leaves the text");
        // nextFragment never exceeds EntryCount, so the subtraction cannot underflow.
        if (fragmentCount > fragments.EntryCount() - nextFragment)
            return Fail("skeleton " + std::to_string(s) + " has more fragments than the index");
        Part part;
        part.start = start;
        part.bytes.assign(flow0.substr(start, length));
        uint64_t at = uint64_t(start) + length;  // the fragments follow their skeleton
        for (uint32_t k = 0; k < fragmentCount; ++k, ++nextFragment) {
            const size_t f = nextFragment;
            uint32_t insert = 0, owner = 0, fragmentLength = 0;
            if (!ParseMobiDecimal(fragments.Label(f), insert) ||
                !fragments.Value(f, kFragPart, 0, owner) ||
                !fragments.Value(f, kFragSpan, 1, fragmentLength))
                return Fail("fragment " + std::to_string(f) + " lacks its place");
            if (owner != s)
                return Fail("fragment " + std::to_string(f) + " belongs to another part");
            if (at + fragmentLength > flowSize)
                return Fail("fragment " + std::to_string(f) + " leaves the text");
            // insert may equal start plus the part's current size, which appends the fragment.
            if (insert < start || insert - start > part.bytes.size())
                return Fail("fragment " + std::to_string(f) + " goes outside its part");
            const size_t place = insert - start;
            // The tail bytes the insert shifts; e.g. a 100-byte part with an insert at 40 moves 60
            // bytes.
            const uint64_t moved = part.bytes.size() - place;
            if (moved > work) return Fail("the fragments are too far out of order");
            work -= moved;
            part.bytes.insert(place, flow0.substr(size_t(at), fragmentLength));
            // Entries are pushed in fragment index order, so the position in fragments_ is the fid
            // that Resolve takes; place is relative to the part's bytes at that moment.
            fragments_.push_back(Fragment{uint32_t(s), uint32_t(place)});
            at += fragmentLength;
        }
        assembled += part.bytes.size();
        if (assembled > flowSize) return Fail("the parts are larger than the text");
        part.length = uint32_t(part.bytes.size());
        parts_.push_back(std::move(part));
    }
    return true;
}

bool Kf8Parts::Resolve(uint32_t fid, uint64_t offset, uint32_t& part, uint32_t& inPart) const {
    if (fid >= fragments_.size()) return false;
    const Fragment& fragment = fragments_[fid];
    const uint64_t place = uint64_t(fragment.inPart) + offset;
    // The stored part index is valid, since fragments_ is only kept when every part was pushed.
    if (place >= parts_[fragment.part].length) return false;
    part = fragment.part;
    inPart = uint32_t(place);
    return true;
}

bool Kf8Parts::Locate(uint32_t position, uint32_t& part, uint32_t& inPart) const {
    for (size_t p = 0; p < parts_.size(); ++p) {
        // The first part whose [start, start + length) holds the position wins. Comparing position
        // - start avoids computing start + length.
        if (position >= parts_[p].start && position - parts_[p].start < parts_[p].length) {
            part = uint32_t(p);
            inPart = position - parts_[p].start;
            return true;
        }
    }
    return false;
}
