/*
 * Serializes INDX indexes. MakeIndexEntry turns tag values into control bits and varints following
 * the TAGX rows. CncxWriter packs strings whose offsets become tag values. WriteMobiIndex lays out
 * the header record, one record per entry list, then the CNCX records.
 */
#include "tests/support/books/MobiIndexWriter.h"

#include <bit>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr size_t kHeaderBytes = 192;

void PutU16(std::string& out, uint32_t v) {
    out += char(v >> 8);
    out += char(v);
}
void PutU32(std::string& out, uint32_t v) {
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}
void SetU32(std::string& out, size_t at, uint32_t v) {
    out[at] = char(v >> 24);
    out[at + 1] = char(v >> 16);
    out[at + 2] = char(v >> 8);
    out[at + 3] = char(v);
}

// Each INDX record opens with this 192-byte head, which gives its own length at offset 4.
std::string IndxHeader() {
    std::string out(kHeaderBytes, '\0');
    out.replace(0, 4, "INDX");
    SetU32(out, 4, kHeaderBytes);
    return out;
}

}  // namespace

// Uses 7-bit groups, most significant first, with the high bit marking the last byte: 200 gives 01
// C8, and 0 gives 80.
std::string EncodeForwardVarint(uint32_t value) {
    std::string groups;
    do {
        groups.insert(groups.begin(), char(value & 0x7F));
        value >>= 7;
    } while (value);
    groups.back() = char(groups.back() | 0x80);
    return groups;
}

std::vector<std::string> WriteMobiIndex(const MobiIndexRecipe& recipe) {
    std::vector<std::string> out;
    std::string header = IndxHeader();
    size_t total = 0;
    for (const auto& record : recipe.records)
        total += record.size();
    // Offset 180 points at the TAGX block right after the 192-byte head.
    SetU32(header, 24, uint32_t(recipe.records.size()));
    SetU32(header, 28, recipe.encoding);
    SetU32(header, 36, uint32_t(total));
    SetU32(header, 52, uint32_t(recipe.cncx.size()));
    SetU32(header, 180, kHeaderBytes);
    std::string tagx = "TAGX";
    // The length counts the 12-byte head (name, length, control byte count) and 4 bytes per row.
    PutU32(tagx, uint32_t(12 + 4 * recipe.rows.size()));
    PutU32(tagx, recipe.controlBytes);
    for (const IndexTagRow& row : recipe.rows) {
        tagx += char(row.tag);
        tagx += char(row.valuesPerOccurrence);
        tagx += char(row.mask);
        tagx += char(row.endFlag);
    }
    header += tagx;
    // The header record's own IDXT (one entry per data record) is not read by the engine.
    SetU32(header, 20, uint32_t(header.size()));
    header += "IDXT";
    out.push_back(header);

    for (const auto& entries : recipe.records) {
        std::string record = IndxHeader();
        std::vector<uint32_t> offsets;
        for (const IndexEntryBytes& entry : entries) {
            // Each entry is a label length byte, the label, the control bytes and the values. Its
            // offset goes into IDXT as 16 bits, after the entries are padded to a multiple of 4.
            offsets.push_back(uint32_t(record.size()));
            record += char(entry.label.size());
            record += entry.label + entry.control + entry.values;
        }
        while (record.size() % 4)
            record += '\0';
        SetU32(record, 20, uint32_t(record.size()));
        SetU32(record, 24, uint32_t(entries.size()));
        record += "IDXT";
        for (uint32_t offset : offsets)
            PutU16(record, offset);
        out.push_back(record);
    }
    for (const std::string& cncx : recipe.cncx)
        out.push_back(cncx);
    return out;
}

IndexEntryBytes MakeIndexEntry(const std::string& label, const std::vector<IndexTagRow>& rows,
                               uint32_t controlBytes,
                               const std::map<uint8_t, std::vector<uint32_t>>& tags) {
    IndexEntryBytes entry;
    entry.label = label;
    entry.control.assign(controlBytes, '\0');
    size_t controlByte = 0;
    // An end row moves to the next control byte. A tag missing from the map leaves its bits zero
    // and adds no values, and values follow row order, not map order.
    for (const IndexTagRow& row : rows) {
        if (row.endFlag) {
            ++controlByte;
            continue;
        }
        const auto found = tags.find(row.tag);
        if (found == tags.end()) continue;
        // The count is shifted to the mask's lowest bit and must fit the mask. Four values, two
        // per occurrence, under 0x0C give 2<<2 = 0x08; two occurrences under 0x01 throw.
        const uint32_t occurrences = uint32_t(found->second.size()) / row.valuesPerOccurrence;
        const uint32_t bits = occurrences << std::countr_zero(unsigned(row.mask));
        if ((bits & row.mask) != bits) throw std::runtime_error("too many occurrences");
        entry.control[controlByte] = char(uint8_t(entry.control[controlByte]) | bits);
        for (uint32_t value : found->second)
            entry.values += EncodeForwardVarint(value);
    }
    return entry;
}

// Returns the offset before appending a varint length and the bytes: the first Add("Notes")
// returns 0 and the next returns 6.
uint32_t CncxWriter::Add(const std::string& text) {
    const uint32_t offset = uint32_t(record_.size());
    record_ += EncodeForwardVarint(uint32_t(text.size())) + text;
    return offset;
}

// All rows share one control byte, each claiming one bit; the fragment row takes 0x80.
std::vector<IndexTagRow> NcxTagRows(bool withFragment) {
    std::vector<IndexTagRow> rows = {{1, 1, 0x01, 0}, {2, 1, 0x02, 0},  {3, 1, 0x04, 0},
                                     {4, 1, 0x08, 0}, {21, 1, 0x10, 0}, {22, 1, 0x20, 0},
                                     {23, 1, 0x40, 0}};
    if (withFragment) rows.push_back({6, 2, 0x80, 0});
    rows.push_back({0, 0, 0, 1});
    return rows;
}

std::vector<std::string> WriteNcxIndex(const std::vector<NcxRecipeEntry>& entries,
                                       bool withFragment) {
    MobiIndexRecipe recipe;
    recipe.rows = NcxTagRows(withFragment);
    CncxWriter cncx;
    std::vector<IndexEntryBytes> data;
    for (size_t i = 0; i < entries.size(); ++i) {
        const NcxRecipeEntry& e = entries[i];
        std::map<uint8_t, std::vector<uint32_t>> tags = {
            {1, {e.position}}, {2, {e.length}}, {3, {cncx.Add(e.label)}}, {4, {e.depth}}};
        // Parent and child values are indices into `entries`, written only when non-negative.
        if (e.parent >= 0) tags[21] = {uint32_t(e.parent)};
        if (e.firstChild >= 0) tags[22] = {uint32_t(e.firstChild)};
        if (e.lastChild >= 0) tags[23] = {uint32_t(e.lastChild)};
        if (withFragment && e.fid >= 0) tags[6] = {uint32_t(e.fid), e.fragmentOffset};
        char label[32];
        // The label is the entry index in hex, at least two digits: entry 10 is "0A".
        std::snprintf(label, sizeof label, "%02zX", i);
        data.push_back(MakeIndexEntry(label, recipe.rows, 1, tags));
    }
    recipe.records.push_back(std::move(data));
    recipe.cncx.push_back(cncx.Record());
    return WriteMobiIndex(recipe);
}
