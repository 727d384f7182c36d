/*
 * Builds Palm database book files from a PdbBookRecipe. WritePdbBook splits the text into records,
 * compresses each one and appends MOBI trailing entries. It then lays out record 0, the text
 * records, any HUFF/CDIC tables, the NCX records and the images, and passes the list to
 * WritePdbFile, which writes the 78-byte database header and the record table. Every multi-byte
 * field is big-endian, written through the Put/Set helpers. The Patch functions rewrite single
 * fields of a finished file, finding a record through its table entry.
 */
#include "tests/support/books/PdbBookWriter.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "tests/support/books/HuffCdicEncoder.h"
#include "tests/support/books/PalmDocCompressor.h"

namespace {

// Appends v as four big-endian bytes. The Set helpers below instead overwrite bytes already
// present, so `at` must leave room inside `out`.
void PutU32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}
void SetU16(std::string& out, size_t at, uint32_t v) {
    out[at] = static_cast<char>(v >> 8);
    out[at + 1] = static_cast<char>(v);
}
void SetU32(std::string& out, size_t at, uint32_t v) {
    out[at] = static_cast<char>(v >> 24);
    out[at + 1] = static_cast<char>(v >> 16);
    out[at + 2] = static_cast<char>(v >> 8);
    out[at + 3] = static_cast<char>(v);
}
// Each char goes through unsigned char first, so bytes of 0x80 and above do not sign-extend into
// the higher bits.
uint32_t GetU32(const std::string& in, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(in[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(in[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(in[at + 2])) << 8) |
           static_cast<unsigned char>(in[at + 3]);
}

// The last piece holds the remainder. An empty text gives no pieces and therefore no text records.
std::vector<std::string> SplitText(const std::string& text, uint32_t recordSize) {
    std::vector<std::string> chunks;
    for (size_t i = 0; i < text.size(); i += recordSize)
        chunks.push_back(text.substr(i, recordSize));
    return chunks;
}

// Compresses with zlib, header and checksum included, at level 9 into a buffer sized by
// compressBound. It then shrinks the buffer to the length compress2 reports; any failure throws.
std::string ZlibCompress(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                  9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

// The bytes that complete a UTF-8 character cut by the end of `chunk`; they open `next`.
std::string Utf8Overlap(const std::string& chunk, const std::string& next) {
    size_t lead = chunk.size();
    int back = 0;
    // Walks back over at most three trailing continuation bytes (10xxxxxx) to find the lead byte
    // of the last character. A chunk made only of continuation bytes yields nothing.
    while (lead > 0 && back < 3 && (static_cast<unsigned char>(chunk[lead - 1]) & 0xC0) == 0x80) {
        --lead;
        ++back;
    }
    if (lead == 0) return "";
    unsigned char c = static_cast<unsigned char>(chunk[lead - 1]);
    // The lead byte gives the full character length, and `have` counts the lead plus the
    // continuation bytes already in chunk. Example: a chunk ending E2 82 steps back once and finds
    // E2, so need is 3 and have is 2; the one missing byte comes from the start of next. An ASCII
    // last byte gives need 1, have 1 and no overlap.
    size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    size_t have = chunk.size() - lead + 1;
    if (need <= have) return "";
    return next.substr(0, need - have);
}

// Writes the multibyte entry for bit 0 first, then one entry for each set bit from 1 to 15 in
// rising order. The last bytes of the record therefore belong to the highest set bit.
std::string TrailingEntries(const PdbBookRecipe& recipe, const std::string& chunk,
                            const std::string& next) {
    std::string out;
    if (recipe.extraDataFlags & 1) {
        std::string overlap = Utf8Overlap(chunk, next);
        // The low 2 bits count the overlap bytes; the upper bits are not part of the count.
        out += overlap + static_cast<char>(0x40 | overlap.size());
    }
    for (int bit = 1; bit <= 15; ++bit) {
        if (!(recipe.extraDataFlags & (1u << bit))) continue;
        // Each other entry ends in its own total size as a backward varint, after filler bytes of
        // 0xA0 plus the bit number. With trailingEntryBytes 5, the size is the single byte 0x85,
        // preceded by four filler bytes. A size smaller than its own encoding throws.
        std::string size = EncodeBackwardVarint(recipe.trailingEntryBytes);
        if (recipe.trailingEntryBytes < size.size()) throw std::runtime_error("entry too small");
        out += std::string(recipe.trailingEntryBytes - size.size(), static_cast<char>(0xA0 + bit));
        out += size;
    }
    return out;
}

// Fields are set in a buffer of at least 248 bytes, so offsets 242 and 244 can always be written.
// The resize to headerEnd afterwards drops any field that lies past a shorter declared header.
std::string MobiRecord0(const PdbBookRecipe& recipe, uint32_t textLength, uint32_t textRecords,
                        uint32_t huffRecord, uint32_t huffCount, uint32_t firstImage,
                        uint32_t ncxRecord) {
    std::string exth;
    if (recipe.writeExth && !recipe.exth.empty()) {
        std::string body;
        // Each EXTH record is its type, its total length (the value plus 8) and the value. The
        // block length adds the 12 bytes of tag, length and count, and the block is padded to a
        // multiple of four.
        for (const auto& [type, value] : recipe.exth) {
            PutU32(body, type);
            PutU32(body, static_cast<uint32_t>(value.size() + 8));
            body += value;
        }
        exth = "EXTH";
        PutU32(exth, static_cast<uint32_t>(body.size() + 12));
        PutU32(exth, static_cast<uint32_t>(recipe.exth.size()));
        exth += body;
        while (exth.size() % 4)
            exth += '\0';
    }
    size_t headerEnd = 16 + recipe.mobiHeaderLength;
    std::string r0(std::max<size_t>(headerEnd, 248), '\0');
    SetU16(r0, 0, recipe.compression);
    SetU32(r0, 4, textLength);
    SetU16(r0, 8, textRecords);
    SetU16(r0, 10, recipe.recordSize);
    SetU16(r0, 12, recipe.encryption);
    r0.replace(16, 4, "MOBI");
    SetU32(r0, 20, recipe.mobiHeaderLength);
    SetU32(r0, 24, recipe.mobiType);
    SetU32(r0, 28, recipe.textEncoding);
    SetU32(r0, 36, 6);  // file version
    SetU32(r0, 108, firstImage);
    SetU32(r0, 112, huffRecord);
    SetU32(r0, 116, huffCount);
    SetU32(r0, 128, exth.empty() ? 0 : 0x40);
    if (recipe.mobiHeaderLength >= 228 && recipe.writeExtraFlagsField)
        SetU16(r0, 242, recipe.extraDataFlags);
    if (ncxRecord != 0xFFFFFFFFu) SetU32(r0, 244, ncxRecord);
    r0.resize(headerEnd);
    r0 += exth;
    // The full name's offset is known only once the header and EXTH are in place, so it is the
    // record length at this point.
    SetU32(r0, 84, static_cast<uint32_t>(r0.size()));
    SetU32(r0, 88, static_cast<uint32_t>(recipe.fullName.size()));
    r0 += recipe.fullName;
    // Adds one to four zero bytes, a full four when the record is already aligned, then extends
    // the record to at least 180 bytes.
    r0 += std::string(4 - r0.size() % 4, '\0');
    if (r0.size() < 180) r0.resize(180, '\0');
    return r0;
}

}  // namespace

// Splits the value into 7-bit groups, most significant first. The high bit goes on the first byte,
// so a reader scanning backward from the record's end stops there. Example: 300 is 2·128 + 44,
// giving 0x82 0x2C; zero still gives one byte, 0x80.
std::string EncodeBackwardVarint(uint32_t value) {
    std::string groups;
    do {
        groups.insert(groups.begin(), static_cast<char>(value & 0x7F));
        value >>= 7;
    } while (value);
    groups[0] = static_cast<char>(groups[0] | 0x80);
    return groups;
}

// The name is cut to 31 bytes, so a zero always follows it. Each record gets an 8-byte table
// entry, and two zero bytes come before the data. With three records, the first begins at 78 + 24
// + 2 = 104, and each next offset adds the previous record's size.
std::string WritePdbFile(const std::string& name, const char* type, const char* creator,
                         const std::vector<std::string>& records) {
    std::string out(78, '\0');
    out.replace(0, std::min<size_t>(name.size(), 31), name.substr(0, 31));
    out.replace(60, 4, type, 4);
    out.replace(64, 4, creator, 4);
    SetU16(out, 76, static_cast<uint32_t>(records.size()));
    uint32_t offset = static_cast<uint32_t>(78 + 8 * records.size() + 2);
    for (size_t i = 0; i < records.size(); ++i) {
        PutU32(out, offset);
        PutU32(out, static_cast<uint32_t>(2 * i));  // attributes 0, unique id
        offset += static_cast<uint32_t>(records[i].size());
    }
    out += std::string(2, '\0');
    for (const std::string& record : records)
        out += record;
    return out;
}

std::string WritePdbBook(const PdbBookRecipe& recipe) {
    std::vector<std::string> chunks = SplitText(recipe.text, recipe.recordSize);
    // A non-negative declaredTextLength changes only the length in record 0; the records still
    // hold the whole text.
    uint32_t textLength = recipe.declaredTextLength >= 0
                              ? static_cast<uint32_t>(recipe.declaredTextLength)
                              : static_cast<uint32_t>(recipe.text.size());
    std::vector<std::string> textRecords;
    std::unique_ptr<HuffCdicEncoder> huff;
    // The encoder sees the whole text before any record is encoded. One set of tables then serves
    // every record and is emitted once after the text.
    if (recipe.compression == kWriteHuffCdic) huff = std::make_unique<HuffCdicEncoder>(recipe.text);
    for (size_t i = 0; i < chunks.size(); ++i) {
        const std::string& chunk = chunks[i];
        std::string record;
        switch (recipe.compression) {
            case kWriteUncompressed:
                record = chunk;
                break;
            case kWritePalmDoc:
                record = CompressPalmDoc(chunk);
                break;
            case kWriteZlib:
                record = ZlibCompress(chunk);
                break;
            case kWriteHuffCdic:
                record = huff->EncodeRecord(chunk);
                break;
            default:
                record = chunk;
                break;
        }
        if (recipe.kind == PdbBookKind::Mobi)
            record += TrailingEntries(recipe, chunk, i + 1 < chunks.size() ? chunks[i + 1] : "");
        textRecords.push_back(record);
    }
    const uint32_t textCount = static_cast<uint32_t>(textRecords.size());

    // Record 0 starts as a placeholder because its fields name positions of later records. It is
    // filled in per kind below, once the order of text, HUFF/CDIC, NCX and images is fixed.
    std::vector<std::string> records(1);
    records.insert(records.end(), textRecords.begin(), textRecords.end());
    uint32_t huffRecord = 0, huffCount = 0;
    if (huff) {
        std::vector<std::string> tables = huff->TableRecords();
        huffRecord = static_cast<uint32_t>(records.size());
        huffCount = static_cast<uint32_t>(tables.size());
        records.insert(records.end(), tables.begin(), tables.end());
    }
    uint32_t ncxRecord = 0xFFFFFFFFu;  // field 244 is left 0, as older writers do
    if (!recipe.ncxRecords.empty()) {
        ncxRecord = static_cast<uint32_t>(records.size());
        records.insert(records.end(), recipe.ncxRecords.begin(), recipe.ncxRecords.end());
    }
    // Images follow everything else, so their first index is the current record count.
    uint32_t firstImage =
        recipe.images.empty() ? 0xFFFFFFFFu : static_cast<uint32_t>(records.size());

    switch (recipe.kind) {
        case PdbBookKind::Mobi:
            records[0] = MobiRecord0(recipe, textLength, textCount, huffRecord, huffCount,
                                     firstImage, ncxRecord);
            records.insert(records.end(), recipe.images.begin(), recipe.images.end());
            return WritePdbFile(recipe.databaseName, "BOOK", "MOBI", records);
        // PalmDOC keeps only the 16-byte header, and its image records are not added.
        case PdbBookKind::PalmDoc: {
            std::string r0(16, '\0');
            SetU16(r0, 0, recipe.compression);
            SetU32(r0, 4, textLength);
            SetU16(r0, 8, textCount);
            SetU16(r0, 10, recipe.recordSize);
            SetU16(r0, 12, recipe.encryption);
            records[0] = r0;
            return WritePdbFile(recipe.databaseName, "TEXt", "REAd", records);
        }
        // Each image record gets a 62-byte zero-padded header of "PNG " plus up to 32 bytes of its
        // name, before the image bytes. The name is empty when imageNames is shorter than images.
        case PdbBookKind::EReader: {
            std::string r0(132, '\0');
            SetU16(r0, 0, recipe.compression);
            SetU16(r0, 12, textCount + 1);  // first non-text record
            SetU16(r0, 20, static_cast<uint32_t>(recipe.images.size()));
            SetU16(r0, 40, recipe.images.empty() ? 0 : firstImage);
            records[0] = r0;
            for (size_t i = 0; i < recipe.images.size(); ++i) {
                std::string name = i < recipe.imageNames.size() ? recipe.imageNames[i] : "";
                std::string record = "PNG " + name.substr(0, 32);
                record.resize(62, '\0');
                records.push_back(record + recipe.images[i]);
            }
            return WritePdbFile(recipe.databaseName, "PNRd", "PPrs", records);
        }
    }
    // Reached only for a value outside the enum, giving an empty file.
    return "";
}

uint32_t PdbRecordCount(const std::string& file) {
    return (static_cast<unsigned char>(file[76]) << 8) | static_cast<unsigned char>(file[77]);
}

// Table entries are 8 bytes each from offset 78, and their first 4 bytes hold the record's file
// offset.
uint32_t PdbRecordOffset(const std::string& file, uint32_t index) {
    return GetU32(file, 78 + 8 * index);
}

void PatchU16(std::string& file, size_t offset, uint16_t value) {
    SetU16(file, offset, value);
}

void PatchU32(std::string& file, size_t offset, uint32_t value) {
    SetU32(file, offset, value);
}

// The offset within the record is added to the record's start as read from the table, so patching
// a table entry first moves where later record patches land.
void PatchRecordU16(std::string& file, uint32_t index, size_t offset, uint16_t value) {
    SetU16(file, PdbRecordOffset(file, index) + offset, value);
}

void PatchRecordU32(std::string& file, uint32_t index, size_t offset, uint32_t value) {
    SetU32(file, PdbRecordOffset(file, index) + offset, value);
}

// The JPEG start-of-image bytes, then 0xFF and the marker, padded with 'j'; sizes below 4 keep the
// four signature bytes.
std::string FakeJpeg(unsigned char marker, size_t size) {
    std::string out = "\xFF\xD8\xFF";
    out += static_cast<char>(marker);
    out.resize(std::max<size_t>(size, 4), 'j');
    return out;
}

// The 8-byte PNG signature padded with 'p', never shorter than the signature.
std::string FakePng(size_t size) {
    std::string out = "\x89PNG\r\n\x1a\n";
    out.resize(std::max<size_t>(size, 8), 'p');
    return out;
}

std::string FakeGif(size_t size) {
    std::string out = "GIF89a";
    out.resize(std::max<size_t>(size, 6), 'g');
    return out;
}
