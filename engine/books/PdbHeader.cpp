/*
 * Reads and checks the headers of a Palm database book. ReadPdbDatabaseHeader reads the 78-byte
 * database header, picks the format from its type and creator codes and builds the record table.
 * ParsePdbBookHeader then passes record 0's bytes to the parser for that format, which fills a
 * fresh PdbBookHeader or reports why it refuses through Fail. Every parser checks the text record
 * count against the file's record count, so text records 1 ... count all lie in the file.
 */
#include "engine/books/PdbHeader.h"

#include <cstring>

#include "engine/core/Log.h"

namespace {

// The fewest bytes each part must have; a shorter database header or record 0 counts as not a PDB
// or as damaged.
constexpr size_t kDatabaseHeaderBytes = 78;
constexpr size_t kRecordEntryBytes = 8;
constexpr size_t kPalmDocHeaderBytes = 12;
constexpr size_t kMobiHeaderBytes = 180;
constexpr size_t kEReaderHeaderBytes = 132;

struct FormatId {
    const char* type;
    const char* creator;
    PdbFormat format;
};
// A format is chosen only when both 4-byte codes match exactly; no match leaves PDB_FORMAT_NONE.
constexpr FormatId kFormats[] = {
    {"TEXt", "REAd", PDB_FORMAT_PALMDOC},
    {"PNRd", "PPrs", PDB_FORMAT_EREADER},
    {"Data", "Plkr", PDB_FORMAT_PLUCKER},
    {"BOOK", "MOBI", PDB_FORMAT_MOBI},
};

// Sets the reason and returns false, so a check can refuse in a single return statement.
bool Fail(PdbOpenError& error, PdbOpenError reason) {
    error = reason;
    return false;
}

// Compression field of a PalmDOC or MOBI header: 1 is stored as "none".
bool TakeCompression(uint16_t field, bool allowHuff, PdbBookHeader& header) {
    // The HUFF/CDIC value is recorded even when refused; only the MOBI parser passes allowHuff
    // true, so a PalmDOC book with it fails as UnsupportedCompression.
    switch (field) {
        case 1:
            header.compression = PDB_COMPRESSION_NONE;
            return true;
        case 2:
            header.compression = PDB_COMPRESSION_PALMDOC;
            return true;
        case PDB_COMPRESSION_HUFF_CDIC:
            header.compression = PDB_COMPRESSION_HUFF_CDIC;
            return allowHuff;
        default:
            return false;
    }
}

bool ParsePalmDoc(const uint8_t* r0, size_t size, uint32_t recordCount, PdbBookHeader& header,
                  PdbOpenError& error) {
    if (size < kPalmDocHeaderBytes) return Fail(error, PdbOpenError::Damaged);
    // The encryption field sits at offset 12 as in the MOBI header; old DRM tools set it on
    // PalmDOC books too.
    if (size >= 14 && PdbU16(r0 + 12) != 0) return Fail(error, PdbOpenError::Encrypted);
    if (!TakeCompression(PdbU16(r0), false, header))
        return Fail(error, PdbOpenError::UnsupportedCompression);
    header.textLength = PdbU32(r0 + 4);
    header.textLengthKnown = true;
    header.textRecordCount = PdbU16(r0 + 8);
    // Record 0 is the header, so N text records need N + 1 records: a file of 5 records allows at
    // most 4.
    if (header.textRecordCount >= recordCount) return Fail(error, PdbOpenError::Damaged);
    return true;
}

// The MOBI type values accepted as books; any other makes ParseMobi refuse with UnsupportedFormat.
bool IsMobiBookType(uint32_t type) {
    switch (type) {
        case 2:
        case 3:
        case 257:
        case 258:
        case 259:
        case 517:
        case 518:
            return true;
        default:
            return false;
    }
}

bool ParseMobi(const uint8_t* r0, size_t size, uint32_t recordCount, PdbBookHeader& header,
               PdbOpenError& error) {
    if (size < kMobiHeaderBytes) return Fail(error, PdbOpenError::Damaged);
    if (PdbU16(r0 + 12) != 0) return Fail(error, PdbOpenError::Encrypted);
    if (!TakeCompression(PdbU16(r0), true, header))
        return Fail(error, PdbOpenError::UnsupportedCompression);
    header.textLength = PdbU32(r0 + 4);
    header.textLengthKnown = true;
    header.textRecordCount = PdbU16(r0 + 8);
    if (header.textRecordCount >= recordCount) return Fail(error, PdbOpenError::Damaged);
    header.mobiHeaderLength = PdbU32(r0 + 20);
    header.mobiType = PdbU32(r0 + 24);
    if (!IsMobiBookType(header.mobiType)) return Fail(error, PdbOpenError::UnsupportedFormat);
    header.textEncoding = PdbU32(r0 + 28);
    header.formatVersion = PdbU32(r0 + 36);
    header.fullNameOffset = PdbU32(r0 + 84);
    header.fullNameLength = PdbU32(r0 + 88);
    header.firstImageRecord = PdbU32(r0 + 108);
    header.huffRecord = PdbU32(r0 + 112);
    header.huffRecordCount = PdbU32(r0 + 116);
    header.exthFlags = PdbU32(r0 + 128);
    // MOBI headers of 228 bytes and more (versions 5 and later: 228, 232, 248, 264 ...) carry
    // the extra data flags that announce trailing entries in every text record.
    if (header.mobiHeaderLength >= 228 && size >= 244) header.extraDataFlags = PdbU16(r0 + 242);
    // Headers of 232 bytes and more (16 + 232 = 248) hold the NCX index field at 244.
    if (header.mobiHeaderLength >= 232 && size >= 248) header.ncxIndex = PdbU32(r0 + 244);
    // The count is compared with what remains after huffRecord rather than adding the two, which
    // cannot overflow: huffRecord 10, count 3 and 12 records gives 3 > 2, so the book is damaged.
    if (header.compression == PDB_COMPRESSION_HUFF_CDIC) {
        // The HUFF record and at least one CDIC record, all inside the file and past record 0.
        if (header.huffRecord == 0 || header.huffRecordCount < 2 ||
            header.huffRecord >= recordCount ||
            header.huffRecordCount > recordCount - header.huffRecord)
            return Fail(error, PdbOpenError::Damaged);
    }
    return true;
}

bool ParseEReader(const uint8_t* r0, size_t size, uint32_t recordCount, PdbBookHeader& header,
                  PdbOpenError& error) {
    if (size < kEReaderHeaderBytes) return Fail(error, PdbOpenError::Damaged);
    switch (PdbU16(r0)) {
        case 1:
            header.compression = PDB_COMPRESSION_NONE;
            break;
        case 2:
            header.compression = PDB_COMPRESSION_PALMDOC;
            break;
        case 10:
            header.compression = PDB_COMPRESSION_ZLIB;
            break;
        default:
            // 260 and above are encrypted books.
            return Fail(error, PdbU16(r0) >= 260 ? PdbOpenError::Encrypted
                                                 : PdbOpenError::UnsupportedCompression);
    }
    // Records 1 ... M - 1 are text; M = 0 names no valid record.
    uint32_t firstNonText = PdbU16(r0 + 12);
    if (firstNonText == 0) return Fail(error, PdbOpenError::Damaged);
    // A first non-text record of 5 gives 4 text records, records 1 ... 4.
    header.textRecordCount = firstNonText - 1;
    if (header.textRecordCount >= recordCount) return Fail(error, PdbOpenError::Damaged);
    header.imageCount = PdbU16(r0 + 20);
    header.firstImageRecord = PdbU16(r0 + 40);
    return true;
}

}  // namespace

bool ReadPdbDatabaseHeader(KsStream& stream, PdbDatabaseHeader& header, PdbOpenError& error) {
    // Starts as NotPdb, so every refusal before the format is known reports the stream as not a
    // PDB.
    error = PdbOpenError::NotPdb;
    if (stream.SetPos(0) != 0) return false;
    ks_pos_t fileSize = stream.GetSize();
    // An unknown size is refused, since the record sizes below are derived from the file size.
    if (fileSize == KS_POS_UNKNOWN || fileSize < kDatabaseHeaderBytes) return false;
    uint8_t head[kDatabaseHeaderBytes];
    if (!stream.ReadExact(head, sizeof(head))) return false;
    std::memcpy(header.name, head, 32);
    // The 32-byte name is not always terminated in the file; the extra byte terminates it here.
    header.name[32] = 0;
    std::memcpy(header.type, head + 60, 4);
    std::memcpy(header.creator, head + 64, 4);
    header.format = PDB_FORMAT_NONE;
    // The loop does not stop at a match; the type and creator pairs in kFormats differ, so at most
    // one matches.
    for (const FormatId& id : kFormats)
        if (std::memcmp(header.type, id.type, 4) == 0 &&
            std::memcmp(header.creator, id.creator, 4) == 0)
            header.format = id.format;
    if (header.format == PDB_FORMAT_NONE) return false;
    // Plucker is recognised, so it reports UnsupportedFormat instead of NotPdb.
    if (header.format == PDB_FORMAT_PLUCKER) return Fail(error, PdbOpenError::UnsupportedFormat);

    // The record list must fit in the file before it drives an allocation.
    uint32_t count = PdbU16(head + 76);
    if (count == 0) return Fail(error, PdbOpenError::Damaged);
    // The product is taken in 64 bits; the largest list, 65535 entries of 8 bytes, needs 524280
    // bytes after the header.
    if (static_cast<uint64_t>(count) * kRecordEntryBytes > fileSize - kDatabaseHeaderBytes)
        return Fail(error, PdbOpenError::Damaged);
    std::vector<uint8_t> list(count * kRecordEntryBytes);
    if (!stream.ReadExact(list.data(), static_cast<ks_pos_t>(list.size())))
        return Fail(error, PdbOpenError::Damaged);
    header.records.assign(count, PdbRecordEntry{});
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = PdbU32(&list[i * kRecordEntryBytes]);
        // Offsets must lie inside the file and never decrease; equal offsets give a record of size
        // 0.
        if (offset >= fileSize || (i > 0 && offset < header.records[i - 1].offset)) {
            LogDebug("PDB: record %u has a bad offset %u", i, offset);
            return Fail(error, PdbOpenError::Damaged);
        }
        header.records[i].offset = offset;
        // Each record's size is the gap to the next offset: offsets 100 and 150 give the first
        // record 50 bytes.
        if (i > 0) header.records[i - 1].rawSize = offset - header.records[i - 1].offset;
    }
    // The last record runs to the end of the file.
    header.records.back().rawSize = fileSize - header.records.back().offset;
    error = PdbOpenError::None;
    return true;
}

bool ParsePdbBookHeader(PdbFormat format, const uint8_t* record0, size_t size, uint32_t recordCount,
                        PdbBookHeader& header, PdbOpenError& error) {
    // The header is reset first, so fields a format does not set keep their defaults.
    header = PdbBookHeader{};
    error = PdbOpenError::None;
    switch (format) {
        case PDB_FORMAT_PALMDOC:
            return ParsePalmDoc(record0, size, recordCount, header, error);
        case PDB_FORMAT_MOBI:
            return ParseMobi(record0, size, recordCount, header, error);
        case PDB_FORMAT_EREADER:
            return ParseEReader(record0, size, recordCount, header, error);
        case PDB_FORMAT_PLUCKER:
            return Fail(error, PdbOpenError::UnsupportedFormat);
        // An unknown format falls through to the NotPdb refusal below.
        case PDB_FORMAT_NONE:
            break;
    }
    return Fail(error, PdbOpenError::NotPdb);
}
