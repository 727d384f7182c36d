/*
 * Reads a MOBI INDX index from three kinds of record. A header record has a TAGX table saying
 * which tags an entry may carry, the data records after it locate each entry through an IDXT
 * table, and the CNCX string records follow. Entries are flattened into shared arrays: labels_
 * holds all labels back to back, tags_ holds each entry's tag runs and values_ their values, and
 * each Entry keeps starts and counts into them. Read resets the object first. Any failure goes
 * through Fail, which empties the results and records error_.
 */
#include "engine/books/MobiIndex.h"

#include <bit>
#include <cstring>

#include "engine/books/MobiVarint.h"
#include "engine/books/PdbHeader.h"
#include "engine/core/Limits.h"
#include "engine/core/Log.h"

namespace {

// Fields every INDX record has, and the header record's TAGX offset field at 180.
constexpr size_t kIndxFieldsBytes = 28;
// The header must reach past the TAGX offset field, whose four bytes end at 184.
constexpr size_t kIndxHeaderFieldsBytes = 184;
// The TAGX magic, block length and control byte count, four bytes each.
constexpr size_t kTagxHeaderBytes = 12;
constexpr size_t kIdxtMagicBytes = 4;

}  // namespace

// Returns false so callers can return Fail(...) directly; an index that failed reads as empty.
bool MobiIndex::Fail(uint32_t record, const char* what) {
    error_ = "INDX record " + std::to_string(record) + ": " + what;
    entries_.clear();
    tags_.clear();
    values_.clear();
    labels_.clear();
    cncx_.clear();
    return false;
}

bool MobiIndex::Read(const PdbRecordReader& records, uint32_t headerRecord) {
    *this = MobiIndex{};
    std::vector<uint8_t> header;
    if (!records(headerRecord, header)) return Fail(headerRecord, "missing");
    if (header.size() < kIndxHeaderFieldsBytes || std::memcmp(header.data(), "INDX", 4) != 0)
        return Fail(headerRecord, "no INDX header");
    const uint32_t headerLength = PdbU32(&header[4]);
    if (headerLength < kIndxHeaderFieldsBytes || headerLength > header.size())
        return Fail(headerRecord, "bad header length");
    const uint32_t dataRecords = PdbU32(&header[24]);
    encoding_ = PdbU32(&header[28]);
    declaredEntries_ = PdbU32(&header[36]);
    const uint32_t cncxRecords = PdbU32(&header[52]);
    if (dataRecords > kMaxMobiIndexRecords || cncxRecords > kMaxMobiIndexRecords)
        return Fail(headerRecord, "too many records");
    if (declaredEntries_ > kMaxMobiIndexEntries) return Fail(headerRecord, "too many entries");
    // Record numbers past 32 bits (a header record near 0xFFFFFFFF) name no record.
    if (uint64_t(headerRecord) + dataRecords + cncxRecords >= UINT32_MAX)
        return Fail(headerRecord, "records out of range");
    if (!ReadTagTable(header, headerRecord)) return false;

    std::vector<uint8_t> data;
    // Records follow the header in order. With header 10, two data records and one CNCX record,
    // data comes from 11 and 12 and strings from 13.
    for (uint32_t i = 0; i < dataRecords; ++i) {
        const uint32_t number = headerRecord + 1 + i;
        if (!records(number, data)) return Fail(number, "missing data record");
        if (!ReadDataRecord(data, number)) return false;
    }
    // A count that disagrees with the header is only logged, not rejected.
    if (entries_.size() != declaredEntries_)
        LogDebug("INDX record %u: %u entries declared, %zu found", headerRecord, declaredEntries_,
                 entries_.size());
    cncx_.resize(cncxRecords);
    for (uint32_t i = 0; i < cncxRecords; ++i) {
        const uint32_t number = headerRecord + 1 + dataRecords + i;
        if (!records(number, cncx_[i])) return Fail(number, "missing CNCX record");
    }
    return true;
}

bool MobiIndex::ReadTagTable(const std::vector<uint8_t>& header, uint32_t record) {
    const uint32_t tagx = PdbU32(&header[180]);
    // header.size() - tagx is computed only once tagx <= size holds, so no difference can wrap.
    if (tagx > header.size() || header.size() - tagx < kTagxHeaderBytes ||
        std::memcmp(&header[tagx], "TAGX", 4) != 0)
        return Fail(record, "no TAGX block");
    const uint32_t length = PdbU32(&header[tagx + 4]);
    if (length < kTagxHeaderBytes || length > header.size() - tagx)
        return Fail(record, "bad TAGX length");
    controlBytes_ = PdbU32(&header[tagx + 8]);
    if (controlBytes_ == 0 || controlBytes_ > kMaxMobiIndexControlBytes)
        return Fail(record, "bad control byte count");
    // Rows are four bytes each after the 12-byte TAGX header.
    const uint32_t rowCount = (length - kTagxHeaderBytes) / 4;
    if (rowCount > kMaxMobiIndexTagRows) return Fail(record, "too many TAGX rows");
    uint8_t controlByte = 0;
    for (uint32_t i = 0; i < rowCount; ++i) {
        const uint8_t* row = &header[tagx + kTagxHeaderBytes + 4 * i];
        // A row with the low bit of its fourth byte set ends a control byte. For rows A, B, end,
        // C, rows A and B use control byte 0 and C uses 1.
        if (row[3] & 1) {
            ++controlByte;
            continue;
        }
        if (row[2] == 0 || row[1] == 0) continue;  // a row that can never be present
        if (controlByte >= controlBytes_) return Fail(record, "TAGX row past the control bytes");
        rows_.push_back(TagRow{row[0], row[1], row[2], controlByte});
    }
    return true;
}

bool MobiIndex::ReadDataRecord(const std::vector<uint8_t>& data, uint32_t record) {
    if (data.size() < kIndxFieldsBytes || std::memcmp(data.data(), "INDX", 4) != 0)
        return Fail(record, "no INDX header");
    const uint32_t headerLength = PdbU32(&data[4]);
    // The IDXT offset is at 20 and the entry count at 24.
    const uint32_t idxt = PdbU32(&data[20]);
    const uint32_t count = PdbU32(&data[24]);
    if (headerLength < kIndxFieldsBytes || headerLength > data.size())
        return Fail(record, "bad header length");
    if (idxt < headerLength || idxt > data.size() || data.size() - idxt < kIdxtMagicBytes ||
        std::memcmp(&data[idxt], "IDXT", 4) != 0)
        return Fail(record, "no IDXT block");
    // Each IDXT offset is two bytes, so count must fit in the bytes after the magic.
    if (count > (data.size() - idxt - kIdxtMagicBytes) / 2)
        return Fail(record, "IDXT past the record");
    if (entries_.size() + count > kMaxMobiIndexEntries) return Fail(record, "too many entries");
    uint32_t previous = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t start = PdbU16(&data[idxt + kIdxtMagicBytes + 2 * i]);
        // Entry i runs from its offset to the next one, and the last runs to the IDXT block. With
        // IDXT at 200 and offsets 40 and 90, the entries are [40, 90) and [90, 200).
        const uint32_t end =
            i + 1 < count ? PdbU16(&data[idxt + kIdxtMagicBytes + 2 * (i + 1)]) : idxt;
        if (start < headerLength || start <= previous || start >= end || end > idxt)
            return Fail(record, "entry offsets out of order");
        previous = start;
        if (!ReadEntry(data.data(), end, start, record)) return false;
    }
    return true;
}

bool MobiIndex::ReadEntry(const uint8_t* data, size_t end, size_t at, uint32_t record) {
    Entry entry{};
    // An entry is a length byte, the label, controlBytes_ control bytes, then varint tag values.
    const uint32_t labelLength = data[at++];
    if (labelLength > end - at) return Fail(record, "label past the entry");
    entry.labelStart = static_cast<uint32_t>(labels_.size());
    entry.labelLength = labelLength;
    labels_.append(reinterpret_cast<const char*>(data + at), labelLength);
    at += labelLength;
    if (controlBytes_ > end - at) return Fail(record, "control bytes past the entry");
    const uint8_t* control = data + at;
    at += controlBytes_;
    entry.firstTag = static_cast<uint32_t>(tags_.size());
    // First the occurrence counts of all present tags, then their values in the same order.
    for (const TagRow& row : rows_) {
        const uint32_t bits = control[row.controlByte] & row.mask;
        if (bits == 0) continue;
        // A full mask of several bits announces an extra count after the control bytes; no
        // book of the corpus has one and the meaning of that count is not settled.
        if (bits == row.mask && std::popcount(row.mask) > 1)
            return Fail(record, "entry with an occurrence count");
        // The masked bits shifted down to the mask's lowest bit give the occurrence count. Mask
        // 0x0C with control byte 0x08 gives 2, which is then multiplied by the row's values per
        // occurrence; a matching single-bit mask gives 1.
        const uint32_t occurrences = bits >> std::countr_zero(row.mask);
        const uint32_t count = occurrences * row.valuesPerOccurrence;
        if (count > kMaxMobiIndexTagValues) return Fail(record, "too many tag values");
        tags_.push_back(TagValues{row.tag, 0, count});
    }
    // Values are read only after all counts, in tag order, each run recording where it starts in
    // values_.
    for (size_t t = entry.firstTag; t < tags_.size(); ++t) {
        tags_[t].first = static_cast<uint32_t>(values_.size());
        for (uint32_t k = 0; k < tags_[t].count; ++k) {
            uint32_t value = 0;
            if (!ReadForwardVarint(data, end, &at, value))
                return Fail(record, "tag value past the entry");
            values_.push_back(value);
        }
    }
    // Up to 3 bytes of padding may follow the last entry's values.
    entry.tagCount = static_cast<uint32_t>(tags_.size() - entry.firstTag);
    entries_.push_back(entry);
    return true;
}

std::string_view MobiIndex::Label(size_t entry) const {
    // The view points into labels_ and is empty for an unknown entry.
    if (entry >= entries_.size()) return {};
    return std::string_view(labels_).substr(entries_[entry].labelStart,
                                            entries_[entry].labelLength);
}

std::span<const uint32_t> MobiIndex::Values(size_t entry, uint8_t tag) const {
    if (entry >= entries_.size()) return {};
    const Entry& e = entries_[entry];
    // Returns the first run with that tag; an absent tag and a tag with zero values both give an
    // empty span.
    for (uint32_t t = e.firstTag; t < e.firstTag + e.tagCount; ++t)
        if (tags_[t].tag == tag)
            return std::span<const uint32_t>(values_.data() + tags_[t].first, tags_[t].count);
    return {};
}

bool MobiIndex::Value(size_t entry, uint8_t tag, size_t k, uint32_t& value) const {
    const std::span<const uint32_t> values = Values(entry, tag);
    if (k >= values.size()) return false;
    value = values[k];
    return true;
}

bool MobiIndex::String(uint32_t offset, std::string& text) const {
    // The offset holds a CNCX record index in its high 16 bits and a byte offset in its low 16
    // bits, so 0x00010020 is record 1, byte 32. A varint length precedes the text there.
    const uint32_t record = offset >> 16;
    size_t at = offset & 0xFFFFu;
    if (record >= cncx_.size()) return false;
    const std::vector<uint8_t>& bytes = cncx_[record];
    uint32_t length = 0;
    if (at >= bytes.size() || !ReadForwardVarint(bytes.data(), bytes.size(), &at, length) ||
        length > bytes.size() - at)
        return false;
    text.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
    return true;
}
