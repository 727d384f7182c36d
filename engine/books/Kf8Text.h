#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/books/Kf8Parts.h"
#include "engine/books/PDBFile.h"
#include "engine/streams/KsStream.h"

// The text of a KF8 part as its records give it: the decoded text of all flows, the flows of
// its FDST record, and the XHTML parts put back together from flow 0 by the skeleton and
// fragment indexes, exactly as stored (aid attributes and kindle: URIs kept).
class Kf8Text {
public:
    // KF8 record 0 fields (offsets from its start); record numbers count from it.
    static constexpr size_t kFdstField = 192;
    static constexpr size_t kNcxField = 244;
    static constexpr size_t kFragmentField = 248;
    static constexpr size_t kSkeletonField = 252;
    static constexpr size_t kGuideField = 260;

    // Opens the part whose record 0 is record `partRecord` of the file and reassembles it.
    // False (with Error()) when its text, flows, skeletons or fragments are damaged.
    [[nodiscard]] bool Open(KsRef<KsStream> stream, uint32_t partRecord);

    const std::string& Error() const { return error_; }
    // The part opened as a MOBI book: its record 0, header, metadata and records.
    PDBFile& Part() { return *part_; }
    const std::vector<Kf8Flow>& Flows() const { return flows_; }
    std::string_view Flow(size_t k) const {
        return std::string_view(text_).substr(flows_[k].start, flows_[k].end - flows_[k].start);
    }
    Kf8Parts& Parts() { return parts_; }
    // The file record an index field of the KF8 record 0 names (the index fields exist when
    // the MOBI header is 248 bytes or longer); false for "none" or a record past the file.
    [[nodiscard]] bool RecordOf(size_t field, uint32_t& record) const;

private:
    bool Fail(const std::string& what);

    KsRef<PDBFile> part_;
    uint32_t partRecord_ = 0;
    std::string text_;
    std::vector<Kf8Flow> flows_;
    Kf8Parts parts_;
    std::string error_;
};
