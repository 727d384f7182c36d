#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class MobiIndex;

// A flow of a KF8 text: a range of the decoded text (flow 0 is the XHTML, the others CSS or SVG).
struct Kf8Flow {
    uint32_t start = 0;
    uint32_t end = 0;
};

// The flows of an FDST record. Layout (big-endian): "FDST", table offset (4, 12), flow count N
// (8), then N pairs of u32: start and end (exclusive) of each flow in the text. False when the
// table leaves the record, a flow leaves the text, or flows are out of order or overlap. A
// record that is no FDST makes the whole text flow 0 (books without one).
[[nodiscard]] bool ReadKf8Flows(const std::vector<uint8_t>& record, uint32_t textLength,
                                std::vector<Kf8Flow>& flows);

// The XHTML parts of a KF8 book, put back together from flow 0 by its skeleton (SKEL) and
// fragment (FRAG) indexes. A skeleton entry holds its fragment count (tag 1) and its span of
// flow 0 (tag 6: start, length); a fragment entry its insert position (the label, 10 decimal
// digits, counted in flow 0), its part (tag 3) and its length (tag 6, second value). Each
// skeleton's fragments follow it in flow 0 and are inserted one after the other at
// (insert position - skeleton start), so a part is as long as its span of flow 0 and a position
// in flow 0 is "skeleton start + offset in the part".
class Kf8Parts {
public:
    // False (with Error()) when an index entry is missing a value, a fragment or skeleton leaves
    // flow 0, a fragment goes outside its part or belongs to another part, or the fragments
    // are too far out of order (see kMaxKf8InsertWorkFactor).
    [[nodiscard]] bool Reassemble(std::string_view flow0, const MobiIndex& skeletons,
                                  const MobiIndex& fragments);

    const std::string& Error() const { return error_; }
    size_t Count() const { return parts_.size(); }
    const std::string& Bytes(size_t part) const { return parts_[part].bytes; }
    // Hands the bytes of a part over (the part keeps its place and length).
    std::string TakeBytes(size_t part) { return std::move(parts_[part].bytes); }
    uint32_t Length(size_t part) const { return parts_[part].length; }
    size_t FragmentCount() const { return fragments_.size(); }

    // Where fragment `fid` + `offset` (a kindle:pos link, an NCX entry) lies: false when the fid
    // names no fragment or the place is not inside the fragment's part.
    [[nodiscard]] bool Resolve(uint32_t fid, uint64_t offset, uint32_t& part,
                               uint32_t& inPart) const;
    // Where a position of flow 0 lies.
    [[nodiscard]] bool Locate(uint32_t position, uint32_t& part, uint32_t& inPart) const;

private:
    struct Part {
        uint32_t start = 0;
        uint32_t length = 0;
        std::string bytes;
    };
    struct Fragment {
        uint32_t part = 0;
        uint32_t inPart = 0;  // insert position - skeleton start
    };
    bool Fail(const std::string& what);

    std::vector<Part> parts_;
    std::vector<Fragment> fragments_;
    std::string error_;
};
