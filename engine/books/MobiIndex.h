#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/books/PdbRecordReader.h"

// An INDX index of a MOBI or KF8 book (the NCX table of contents, KF8's skeleton, fragment and
// guide indexes): a header record, D data records and C CNCX string records, consecutive.
// Layouts (big-endian, offsets in the record):
//   every INDX record: "INDX", header length (4), IDXT offset (20), D or this record's entry
//       count (24); header record only: text encoding (28), total entries (36), C (52), TAGX
//       offset (180).
//   TAGX: "TAGX", block length (4), control bytes K per entry (8), then rows of 4 bytes: tag,
//       values per occurrence, bit mask, end flag (an end row closes a control byte).
//   IDXT: "IDXT", then one u16 offset per entry of the record.
//   entry: label length, label, K control bytes, then the values of the present tags in TAGX
//       order, each a forward-encoded number. A tag's occurrences are its control byte AND its
//       mask, shifted down to the mask's lowest bit; each occurrence has "values per occurrence"
//       numbers.
//   CNCX: strings, each a forward-encoded byte length and the bytes; a string is named by an
//       offset whose low 16 bits are the byte offset and whose upper bits the CNCX record.
class MobiIndex {
public:
    // Reads the index whose header record is `headerRecord`. False when any record is missing or
    // malformed (Error() tells what); the index is then empty.
    [[nodiscard]] bool Read(const PdbRecordReader& records, uint32_t headerRecord);

    size_t EntryCount() const { return entries_.size(); }
    std::string_view Label(size_t entry) const;
    // Every value of `tag` in the entry, occurrences in order; empty when the tag is absent.
    std::span<const uint32_t> Values(size_t entry, uint8_t tag) const;
    // Value k of the tag's values, or false.
    [[nodiscard]] bool Value(size_t entry, uint8_t tag, size_t k, uint32_t& value) const;
    bool HasTag(size_t entry, uint8_t tag) const { return !Values(entry, tag).empty(); }
    // The CNCX string an offset names (bytes in Encoding()); false when it lies outside.
    [[nodiscard]] bool String(uint32_t offset, std::string& text) const;
    // Text encoding of labels and strings (65001 UTF-8, 1252 windows-1252).
    uint32_t Encoding() const { return encoding_; }
    // Why Read failed.
    const std::string& Error() const { return error_; }

private:
    struct TagRow {
        uint8_t tag;
        uint8_t valuesPerOccurrence;
        uint8_t mask;
        uint8_t controlByte;  // which control byte the row tests
    };
    struct TagValues {
        uint8_t tag;
        uint32_t first;  // in values_
        uint32_t count;
    };
    struct Entry {
        uint32_t labelStart;  // in labels_
        uint32_t labelLength;
        uint32_t firstTag;  // in tags_
        uint32_t tagCount;
    };

    bool Fail(uint32_t record, const char* what);
    bool ReadTagTable(const std::vector<uint8_t>& header, uint32_t record);
    bool ReadDataRecord(const std::vector<uint8_t>& data, uint32_t record);
    bool ReadEntry(const uint8_t* data, size_t end, size_t at, uint32_t record);

    uint32_t encoding_ = 0;
    uint32_t declaredEntries_ = 0;
    uint32_t controlBytes_ = 0;
    std::vector<TagRow> rows_;
    std::vector<Entry> entries_;
    std::vector<TagValues> tags_;
    std::vector<uint32_t> values_;
    std::string labels_;
    std::vector<std::vector<uint8_t>> cncx_;
    std::string error_;
};
