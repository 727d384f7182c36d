#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Writes INDX indexes of MOBI and KF8 books for the tests: a header record with its TAGX block,
// data records with their IDXT blocks, and CNCX string records. Fields that hostile files get
// wrong can be patched in the records afterwards.

struct IndexTagRow {
    uint8_t tag = 0;
    uint8_t valuesPerOccurrence = 1;
    uint8_t mask = 0;
    uint8_t endFlag = 0;
};

// One entry as bytes: its label, control bytes and the forward-encoded values that follow.
struct IndexEntryBytes {
    std::string label;
    std::string control;
    std::string values;
};

struct MobiIndexRecipe {
    std::vector<IndexTagRow> rows;
    uint32_t controlBytes = 1;
    // The entries of each data record.
    std::vector<std::vector<IndexEntryBytes>> records;
    std::vector<std::string> cncx;  // the CNCX records
    uint32_t encoding = 65001;
};

// The header record, the data records and the CNCX records, in that order.
std::vector<std::string> WriteMobiIndex(const MobiIndexRecipe& recipe);

// A forward-encoded number (0x11111 is 04 22 91).
std::string EncodeForwardVarint(uint32_t value);

// An entry with the given tags: each tag's values (a whole number of occurrences) in the order
// of `rows`; the control bytes are made from the occurrence counts.
IndexEntryBytes MakeIndexEntry(const std::string& label, const std::vector<IndexTagRow>& rows,
                               uint32_t controlBytes,
                               const std::map<uint8_t, std::vector<uint32_t>>& tags);

// Collects strings into one CNCX record and gives each its offset.
class CncxWriter {
public:
    uint32_t Add(const std::string& text);
    const std::string& Record() const { return record_; }

private:
    std::string record_;
};

// The TAGX rows of an NCX index: position, length, label, depth, parent, first child, last
// child, and (KF8) fid and offset.
std::vector<IndexTagRow> NcxTagRows(bool withFragment);

// One entry of the table of contents for NcxIndex.
struct NcxRecipeEntry {
    std::string label;
    uint32_t position = 0;
    uint32_t length = 0;
    uint32_t depth = 0;
    int parent = -1;
    int firstChild = -1;
    int lastChild = -1;
    int fid = -1;  // with fid: KF8's tag 6 (fid, offset)
    uint32_t fragmentOffset = 0;
};

// A whole NCX index (all entries in one data record, labels in one CNCX record).
std::vector<std::string> WriteNcxIndex(const std::vector<NcxRecipeEntry>& entries,
                                       bool withFragment = false);
