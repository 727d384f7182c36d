/*
 * Opens a Palm database book and then serves its decoded text as a seekable stream. Opening reads
 * the database header and record 0 (at partBase_ for a part of a larger file), parses the format
 * header, loads the HUFF/CDIC tables when the book needs them, reads the MOBI metadata and
 * registers the images in a container. RunTextPass then decodes every text record once, noting
 * where each one starts in the text, its length and the CRC of the whole text. GetSize, Seek, Read
 * and ComputeCrc32 fail until that pass is done, and Read decodes one record at a time into cache_
 * and copies from it.
 */
#include "engine/books/PDBFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "engine/books/HuffCdicDecoder.h"
#include "engine/books/KsPDBContainer.h"
#include "engine/books/MobiMetadata.h"
#include "engine/books/MobiTrailingEntries.h"
#include "engine/books/PalmDocLz77.h"
#include "engine/books/PdbContentDetector.h"
#include "engine/books/ZlibRecord.h"
#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"

namespace {

// eReader image records: "PNG ", a 32-byte zero-padded name, then the image from byte 62.
constexpr uint32_t kEReaderImageHeaderBytes = 62;
constexpr uint32_t kEReaderImageNameBytes = 32;

// Recognises JPEG, PNG and GIF by their first bytes; JPEG needs 3 bytes and the others need 4.
bool IsImageSignature(const uint8_t* p, size_t size) {
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return true;  // JPEG, any marker
    if (size >= 4 && p[0] == 0x89 && std::memcmp(p + 1, "PNG", 3) == 0) return true;
    if (size >= 4 && std::memcmp(p, "GIF8", 4) == 0) return true;
    return false;
}

}  // namespace

PDBFile::PDBFile() : properties_(CreatePropContainer()) {}
PDBFile::~PDBFile() = default;

// Stores the reason and returns false, so a caller can fail with a single return statement.
bool PDBFile::Refuse(PdbOpenError error) {
    error_ = error;
    return false;
}

// Reads one whole record into out. It returns false for a record number outside the database, a
// record larger than limit, or a seek or read that falls short. A zero-length record gives an
// empty vector and true.
bool PDBFile::ReadRecord(uint32_t index, uint32_t limit, std::vector<uint8_t>& out) {
    if (index >= database_.records.size()) return false;
    const PdbRecordEntry& record = database_.records[index];
    if (record.rawSize > limit) return false;
    out.resize(record.rawSize);
    if (base_->SetPos(record.offset) != record.offset) return false;
    return record.rawSize == 0 || base_->ReadExact(out.data(), record.rawSize);
}

bool PDBFile::ReadRawRecord(uint32_t index, std::vector<uint8_t>& out) {
    // Before a stream is open, base_ is null and every read fails.
    return base_ && ReadRecord(index, kMaxPdbRawRecordBytes, out);
}

PdbRecordReader PDBFile::RecordReader() {
    // The reader captures this PDBFile, so it must not outlive it.
    return [this](uint32_t index, std::vector<uint8_t>& out) { return ReadRawRecord(index, out); };
}

bool PDBFile::OpenHeaders(KsRef<KsStream> stream) {
    error_ = PdbOpenError::None;
    if (!stream) return Refuse(PdbOpenError::NotPdb);
    PdbOpenError error = PdbOpenError::None;
    if (!ReadPdbDatabaseHeader(*stream, database_, error)) return Refuse(error);
    base_ = std::move(stream);
    // Record 0 holds the format headers, the full name and the EXTH block; a record 0 larger
    // than any real one is read only as far as the limit.
    if (partBase_ >= RecordCount()) return Refuse(PdbOpenError::Damaged);
    const PdbRecordEntry& first = database_.records[partBase_];
    // A record 0 larger than kMaxPdbHeaderRecordBytes is read only that far, and header parsing
    // sees only those bytes.
    uint32_t headBytes = std::min(first.rawSize, kMaxPdbHeaderRecordBytes);
    record0_.resize(headBytes);
    if (base_->SetPos(first.offset) != first.offset ||
        (headBytes && !base_->ReadExact(record0_.data(), headBytes)))
        return Refuse(PdbOpenError::Damaged);
    // The record count is given as seen from the part, so a part's header is checked against its
    // own records.
    if (!ParsePdbBookHeader(database_.format, record0_.data(), record0_.size(),
                            RecordCount() - partBase_, header_, error))
        return Refuse(error);
    // The decoding tables are loaded at open, before any text record is decoded.
    if (header_.compression == PDB_COMPRESSION_HUFF_CDIC && !LoadHuffCdic())
        return Refuse(PdbOpenError::Damaged);
    return true;
}

bool PDBFile::LoadHuffCdic() {
    std::vector<uint8_t> huffRecord;
    const uint32_t huff = partBase_ + header_.huffRecord;
    if (!ReadRecord(huff, kMaxPdbRawRecordBytes, huffRecord)) return false;
    // The HUFF record is followed by huffRecordCount - 1 CDIC records, which are read in order.
    std::vector<std::vector<uint8_t>> cdicRecords(header_.huffRecordCount - 1);
    for (uint32_t i = 0; i < cdicRecords.size(); ++i)
        if (!ReadRecord(huff + 1 + i, kMaxPdbRawRecordBytes, cdicRecords[i])) return false;
    huff_ = std::make_unique<HuffCdicDecoder>();
    if (!huff_->Load(huffRecord, cdicRecords)) {
        LogError("PDB: the HUFF/CDIC records are malformed");
        return false;
    }
    return true;
}

bool PDBFile::CheckHeaders(KsRef<KsStream> stream) {
    return OpenHeaders(std::move(stream));
}

bool PDBFile::Open(KsRef<KsStream> stream, KsPDBContainer* container, PdbTextPass pass,
                   PdbContentKind* contentKind) {
    partBase_ = 0;
    return OpenBook(std::move(stream), container, pass, contentKind);
}

bool PDBFile::OpenPart(KsRef<KsStream> stream, uint32_t partRecord, PdbTextPass pass) {
    partBase_ = partRecord;
    if (!OpenBook(std::move(stream), nullptr, pass, nullptr)) return false;
    // A part must be a MOBI book; any other format is refused after it has been opened.
    if (database_.format == PDB_FORMAT_MOBI) return true;
    return Refuse(PdbOpenError::UnsupportedFormat);
}

bool PDBFile::OpenBook(KsRef<KsStream> stream, KsPDBContainer* container, PdbTextPass pass,
                       PdbContentKind* contentKind) {
    // The kind is reset first, so a failed open leaves the caller's value at none.
    if (contentKind) *contentKind = PDB_CONTENT_NONE;
    if (!OpenHeaders(std::move(stream))) return false;

    if (database_.format == PDB_FORMAT_EREADER && container) AddEReaderImages(*container);
    if (database_.format == PDB_FORMAT_MOBI) {
        // The cover offset is kept for AddMobiImages, which names the cover record.
        coverOffset_ = ReadMobiMetadata(record0_.data(), record0_.size(), header_, *properties_);
        if (container) AddMobiImages(*container, coverOffset_);
    }
    // Without PdbTextPass::Run, the stream calls fail until the text pass has run.
    if (pass == PdbTextPass::Run && !RunTextPass()) return false;
    if (contentKind) *contentKind = contentKind_;
    return true;
}

void PDBFile::AddEReaderImages(KsPDBContainer& container) {
    for (uint32_t k = 0; k < header_.imageCount; ++k) {
        // The index is computed in 64 bits so that firstImageRecord + k cannot wrap below the
        // record count check.
        uint64_t index = static_cast<uint64_t>(header_.firstImageRecord) + k;
        if (index >= RecordCount()) break;
        const PdbRecordEntry& record = database_.records[index];
        // A record must hold at least the 62-byte header; the image region is what follows it.
        if (record.rawSize < kEReaderImageHeaderBytes) continue;
        uint8_t head[4 + kEReaderImageNameBytes];
        if (base_->SetPos(record.offset) != record.offset || !base_->ReadExact(head, sizeof(head)))
            continue;
        if (std::memcmp(head, "PNG ", 4) != 0) continue;
        const char* nameBytes = reinterpret_cast<const char*>(head + 4);
        // The name field may fill all 32 bytes without a terminating zero, so its length is
        // bounded by the field.
        size_t nameLength = strnlen(nameBytes, kEReaderImageNameBytes);
        if (nameLength == 0) continue;
        container.AddItem(std::make_unique<KsPDBRegionContainerItem>(
            base_, record.offset + kEReaderImageHeaderBytes,
            record.rawSize - kEReaderImageHeaderBytes, Utf8ToString16(nameBytes, nameLength)));
    }
}

void PDBFile::AddMobiImages(KsPDBContainer& container, uint32_t coverOffset) {
    uint32_t first = header_.firstImageRecord;
    if (first >= RecordCount()) return;
    // The index is computed in 64 bits so that kNoMobiCover added to first cannot wrap onto a real
    // record; the check below excludes that value as well.
    uint64_t coverIndex = static_cast<uint64_t>(first) + coverOffset;
    for (uint32_t index = first; index < RecordCount(); ++index) {
        const PdbRecordEntry& record = database_.records[index];
        // Every record from the first image on keeps its number, image or not, because the
        // book's markup refers to images by record number.
        uint8_t head[16];
        // Up to 16 leading bytes are read; a record under 3 bytes cannot carry any of the
        // signatures checked.
        uint32_t headBytes = std::min<uint32_t>(record.rawSize, sizeof(head));
        if (headBytes < 3 || base_->SetPos(record.offset) != record.offset ||
            !base_->ReadExact(head, headBytes) || !IsImageSignature(head, headBytes))
            continue;
        string16 name("mobi_image_");
        // Names count from the first image record: with first at 120, record 125 is mobi_image_5,
        // and it is the cover when the cover offset is 5.
        name.AppendDecimal(index - first);
        if (coverOffset != kNoMobiCover && index == coverIndex) {
            properties_->writeText("doc.cover.file", name);
            LogTrace("MOBI COVER: %s", String16ToUtf8(name).CStr());
        }
        container.AddItem(
            std::make_unique<KsPDBRegionContainerItem>(base_, record.offset, record.rawSize, name));
    }
}

bool PDBFile::DecodeTextRecord(uint32_t index, std::vector<uint8_t>& out) {
    out.clear();
    // Text records are numbered from 1, relative to the part; record 0 holds the headers.
    if (index == 0 || index > header_.textRecordCount) return false;
    if (!ReadRecord(partBase_ + index, kMaxPdbRawRecordBytes, raw_)) return false;
    size_t size = raw_.size();
    // For MOBI books, size is cut back to leave out the trailing entries after the compressed data
    // before decompression starts.
    if (database_.format == PDB_FORMAT_MOBI && header_.extraDataFlags != 0 &&
        !StripTrailingEntries(raw_.data(), raw_.size(), header_.extraDataFlags, size))
        return false;
    // Every decoder is capped at kMaxPdbRecordTextBytes of output, so a single record cannot grow
    // without bound.
    switch (header_.compression) {
        case PDB_COMPRESSION_NONE:
            if (size > kMaxPdbRecordTextBytes) return false;
            out.assign(raw_.begin(), raw_.begin() + static_cast<ptrdiff_t>(size));
            return true;
        case PDB_COMPRESSION_PALMDOC:
            return DecompressPalmDoc(raw_.data(), size, out, kMaxPdbRecordTextBytes);
        case PDB_COMPRESSION_ZLIB:
            return InflateZlibRecord(raw_.data(), size, out, kMaxPdbRecordTextBytes);
        case PDB_COMPRESSION_HUFF_CDIC:
            return huff_ && huff_->Decode(raw_.data(), size, out, kMaxPdbRecordTextBytes);
    }
    return false;
}

bool PDBFile::RunTextPass() {
    uint64_t total = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    std::vector<uint8_t> text;
    textRecords_.clear();
    for (uint32_t i = 1; i <= header_.textRecordCount; ++i) {
        // textStart is set even for a record that fails to decode. Such a record adds no text and
        // is never put in textRecords_, so the next record starts at the same offset.
        PdbRecordEntry& record = database_.records[partBase_ + i];
        record.textStart = static_cast<uint32_t>(total);
        record.textLength = 0;
        if (!DecodeTextRecord(i, text)) {
            // One broken record must not lose the rest of the book.
            LogWarn("PDB: text record %u cannot be decoded", i);
            continue;
        }
        // The content kind comes from record 1 alone; if record 1 fails to decode, the kind stays
        // as it was.
        if (i == 1) contentKind_ = DetectPdbContent(text.data(), text.size());
        // The check runs before adding, so total never exceeds kMaxPdbTextBytes; an oversized text
        // refuses the whole open.
        if (total + text.size() > kMaxPdbTextBytes) {
            LogError("PDB: the decoded text is larger than %u bytes", kMaxPdbTextBytes);
            return Refuse(PdbOpenError::TooLarge);
        }
        // The CRC covers exactly the bytes the stream delivers: text past the header's length
        // is cut off below.
        size_t counted = text.size();
        // Example: with a header length of 1000, 900 bytes already counted and a 300-byte record,
        // only 100 bytes enter the CRC; once total reaches 1000, no further bytes do.
        if (header_.textLengthKnown)
            counted = total >= header_.textLength
                          ? 0
                          : std::min<uint64_t>(counted, header_.textLength - total);
        crc = crc32(crc, text.data(), static_cast<uInt>(counted));
        record.textLength = static_cast<uint32_t>(text.size());
        // Only records with text are indexed, so their textStart values rise strictly and
        // FindTextRecord can binary-search them.
        if (!text.empty()) textRecords_.push_back(partBase_ + i);
        total += text.size();
    }
    uint64_t length = total;
    if (header_.textLengthKnown) {
        // A text shorter than expected is only logged, and the measured length is used; a longer
        // text is trimmed to the header's length.
        if (total < header_.textLength) {
            LogWarn("PDB: Unpacked text size is %d but expected %d", static_cast<int>(total),
                    static_cast<int>(header_.textLength));
        } else if (total > header_.textLength) {
            length = header_.textLength;
            for (uint32_t index : textRecords_) {
                PdbRecordEntry& record = database_.records[index];
                // Example with a length of 1000: a 300-byte record starting at 900 keeps 100
                // bytes, while one starting at 1200 keeps 0 and is then removed from the index.
                record.textLength =
                    record.textStart >= length
                        ? 0
                        : std::min<uint64_t>(record.textLength, length - record.textStart);
            }
            textRecords_.erase(std::remove_if(textRecords_.begin(), textRecords_.end(),
                                              [this](uint32_t index) {
                                                  return database_.records[index].textLength == 0;
                                              }),
                               textRecords_.end());
        }
    }
    textLength_ = static_cast<uint32_t>(length);
    textCrc_ = static_cast<uint32_t>(crc);
    textPassDone_ = true;
    position_ = 0;
    // 0 marks that no record is cached; a text record is never index 0, since its index is
    // partBase_ plus at least 1.
    cachedRecord_ = 0;
    SetName(base_->GetName());
    mode_ = KS_MODE_READ;
    return true;
}

// Returns the record holding the text byte at position, or 0. Example: with records starting at 0,
// 4096 and 8192 and position 5000, upper_bound lands on the record at 8192. The one before it
// starts at 4096, and offset 904 lies within its length.
uint32_t PDBFile::FindTextRecord(ks_pos_t position) const {
    // The last record starting at or before the position.
    auto after = std::upper_bound(
        textRecords_.begin(), textRecords_.end(), position,
        [this](ks_pos_t pos, uint32_t index) { return pos < database_.records[index].textStart; });
    if (after == textRecords_.begin()) return 0;
    const PdbRecordEntry& record = database_.records[*(after - 1)];
    // A position past the end of that record's measured text falls in no record.
    if (position - record.textStart >= record.textLength) return 0;
    return *(after - 1);
}

bool PDBFile::LoadCachedRecord(uint32_t index) {
    if (cachedRecord_ == index) return true;
    // The mark is cleared first, so a failed decode does not leave cache_ marked as holding a
    // valid record.
    cachedRecord_ = 0;
    if (!DecodeTextRecord(index - partBase_, cache_)) return false;
    cachedRecord_ = index;
    return true;
}

KsStatus PDBFile::GetSize(ks_pos_t* size) {
    if (!textPassDone_) return KS_FAIL;
    if (size) *size = textLength_;
    return KS_OK;
}

KsStatus PDBFile::Seek(int64_t offset, KsSeekOrigin origin, ks_pos_t* newPosition) {
    if (!textPassDone_) return KS_FAIL;
    // Any origin other than set or current counts from the end of the text.
    int64_t base = origin == KS_SEEK_SET ? 0 : origin == KS_SEEK_CUR ? position_ : textLength_;
    int64_t target = base + offset;
    // The end of the text itself is a valid position; nothing before 0 or past the end is.
    if (target < 0 || target > static_cast<int64_t>(textLength_)) return KS_FAIL;
    position_ = static_cast<ks_pos_t>(target);
    if (newPosition) *newPosition = position_;
    return KS_OK;
}

KsStatus PDBFile::Read(void* buffer, ks_pos_t count, ks_pos_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!textPassDone_) return KS_FAIL;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    ks_pos_t done = 0;
    KsStatus status = KS_OK;
    // The loop reads across record boundaries; at the end of the text it stops with KS_OK and
    // fewer bytes than asked.
    while (done < count && position_ < textLength_) {
        uint32_t index = FindTextRecord(position_);
        if (index == 0 || !LoadCachedRecord(index)) {
            status = KS_FAIL;
            break;
        }
        const PdbRecordEntry& record = database_.records[index];
        // Never past what the text pass measured, even if a record now decodes longer.
        uint32_t available = std::min<uint64_t>(record.textLength, cache_.size());
        uint32_t inRecord = position_ - record.textStart;
        // A record that now decodes shorter than it measured in the pass fails the read; bytesRead
        // still reports what was copied before it.
        if (inRecord >= available) {
            status = KS_FAIL;
            break;
        }
        ks_pos_t n = std::min<ks_pos_t>(available - inRecord, count - done);
        std::memcpy(out + done, cache_.data() + inRecord, n);
        done += n;
        position_ += n;
    }
    if (bytesRead) *bytesRead = done;
    return status;
}

KsStatus PDBFile::ComputeCrc32(uint32_t* crc) {
    if (!textPassDone_) return KS_FAIL;
    if (crc) *crc = textCrc_;
    return KS_OK;
}
