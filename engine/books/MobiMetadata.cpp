/*
 * Reads a MOBI book's record 0 for metadata. FindExthBlock locates the EXTH block after the MOBI
 * header, and ForEachExthRecord walks its type-length records and hands each one to a visitor;
 * FindExthNumber and ReadMobiMetadata are two such visitors. ReadMobiMetadata decodes each text
 * value with DecodeMobiText under the header's text encoding and writes single-valued fields
 * straight into the property container. It gathers repeated authors and subjects into one joined
 * string each, and writes those and the title only after the walk ends.
 */
#include "engine/books/MobiMetadata.h"

#include <cstring>

#include "engine/core/BookMetadata.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/core/TnPropContainer.h"
#include "engine/text/CodePages.h"

namespace {

// The EXTH record types this file acts on; every other type is passed over.
enum ExthType : uint32_t {
    EXTH_AUTHOR = 100,
    EXTH_PUBLISHER = 101,
    EXTH_ISBN = 104,
    EXTH_SUBJECT = 105,
    EXTH_DATE = 106,
    EXTH_CONTRIBUTOR = 108,
    EXTH_RIGHTS = 109,
    EXTH_COVER_OFFSET = 201,
    EXTH_THUMBNAIL_OFFSET = 202,
    EXTH_UPDATED_TITLE = 503,
    EXTH_LANGUAGE = 524,
};

constexpr size_t kExthHeaderBytes = 12;
constexpr size_t kExthRecordHeaderBytes = 8;

// Where the EXTH block starts in record 0, when the header announces one and it is there.
bool FindExthBlock(const uint8_t* record0, size_t size, const PdbBookHeader& header, uint64_t& at) {
    // The block is looked for 16 bytes plus the MOBI header length into record 0: a header length
    // of 232 puts it at 248. The 12 EXTH header bytes must also fit in record 0 before the
    // signature is compared.
    at = 16 + static_cast<uint64_t>(header.mobiHeaderLength);
    // Bit 0x40 of the EXTH flags must be set; a block that is present without it is ignored.
    return (header.exthFlags & 0x40) && at + kExthHeaderBytes <= size &&
           std::memcmp(record0 + at, "EXTH", 4) == 0;
}

}  // namespace

string16 DecodeMobiText(const uint8_t* bytes, size_t length, uint32_t encoding) {
    const void* zero = std::memchr(bytes, 0, length);
    // The text stops at the first zero byte, so zero-padded fields lose their padding.
    if (zero) length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes);
    if (encoding == kMobiEncodingUtf8)
        return Utf8ToString16(reinterpret_cast<const char*>(bytes), length);
    // The field is a Windows code page number; MOBI books use 1252 (other numbers get their
    // table where the engine has one, else windows-1252).
    return BytesToString16(bytes, length, GetCodePageTable(static_cast<int>(encoding)));
}

bool ForEachExthRecord(
    const uint8_t* record0, size_t size, const PdbBookHeader& header,
    const std::function<void(uint32_t type, const uint8_t* data, size_t length)>& visit) {
    uint64_t at = 0;
    if (!FindExthBlock(record0, size, header, at)) return false;
    // The record count sits 8 bytes into the EXTH header, whose 12 bytes FindExthBlock has already
    // checked.
    uint32_t count = PdbU32(record0 + at + 8);
    at += kExthHeaderBytes;
    // Each record takes at least its 8-byte header, so record 0 bounds the walk.
    for (uint32_t i = 0; i < count && at + kExthRecordHeaderBytes <= size; ++i) {
        uint32_t type = PdbU32(record0 + at);
        uint32_t length = PdbU32(record0 + at + 4);
        // The loop condition keeps at + 8 <= size, so size - at cannot underflow. A record shorter
        // than its own header, or longer than what is left, ends the walk, and the result stays
        // true.
        if (length < kExthRecordHeaderBytes || length > size - at) break;  // malformed
        visit(type, record0 + at + kExthRecordHeaderBytes, length - kExthRecordHeaderBytes);
        at += length;
    }
    return true;
}

bool FindExthNumber(const uint8_t* record0, size_t size, const PdbBookHeader& header, uint32_t type,
                    uint32_t& value) {
    bool found = false;
    ForEachExthRecord(record0, size, header,
                      [&](uint32_t recordType, const uint8_t* data, size_t length) {
                          // Only the first record of the type holding exactly 4 bytes counts;
                          // later matches and records of other lengths are skipped.
                          if (found || recordType != type || length != 4) return;
                          value = PdbU32(data);
                          found = true;
                      });
    return found;
}

uint32_t ReadMobiMetadata(const uint8_t* record0, size_t size, const PdbBookHeader& header,
                          TnPropContainer& properties) {
    uint32_t coverOffset = kNoMobiCover;
    string16 updatedTitle;
    // Repeated records are collected here and written once: a book of thousands of authors
    // costs one bounded list, not a property rewritten for each.
    string16 authors;
    string16 subjects;
    const auto take = [&](uint32_t type, const uint8_t* data, size_t dataLength) {
        // Empty values are dropped before decoding, so they never join a list or reach a property.
        if (dataLength == 0) return;
        string16 text = DecodeMobiText(data, dataLength, header.textEncoding);
        switch (type) {
            case EXTH_AUTHOR:
                LogTrace("MOBI author: %s", String16ToUtf8(text).CStr());
                (void)AppendMetadataName(authors, text, " & ");
                break;
            case EXTH_PUBLISHER:
                properties.writeText("doc.publisher", text);
                break;
            case EXTH_ISBN:
                properties.writeText("doc.ibsn", text);
                break;
            case EXTH_SUBJECT:
                LogTrace("MOBI subject: %s", String16ToUtf8(text).CStr());
                (void)AppendMetadataName(subjects, text, ", ");
                break;
            case EXTH_DATE:
                properties.writeText("doc.date", text);
                break;
            case EXTH_CONTRIBUTOR:
                properties.writeText("doc.contributor", text);
                break;
            case EXTH_RIGHTS:
                properties.writeText("doc.rights", text);
                break;
            case EXTH_LANGUAGE:
                properties.writeText("doc.language", text);
                break;
            case EXTH_UPDATED_TITLE:
                updatedTitle = text;
                break;
            case EXTH_COVER_OFFSET:
                // The cover offset counts only as a 4-byte number; any other length leaves
                // kNoMobiCover.
                if (dataLength == 4) coverOffset = PdbU32(data);
                break;
            case EXTH_THUMBNAIL_OFFSET:
                break;  // the reader shows no thumbnails
            default:
                break;
        }
    };
    uint64_t exth = 0;
    // The block is located here only for the trace line; ForEachExthRecord finds it again on its
    // own.
    if (FindExthBlock(record0, size, header, exth)) LogTrace("EXTH record found");
    (void)ForEachExthRecord(record0, size, header, take);
    if (!authors.Empty()) properties.writeText("doc.authors", authors);
    if (!subjects.Empty()) properties.writeText("doc.subject", subjects);
    // The EXTH updated title wins over the header's full name. The full name is used only when its
    // offset and length lie inside record 0, and comparing the length with size minus offset
    // avoids an overflowing offset + length.
    if (!updatedTitle.Empty()) {
        properties.writeText("doc.title", updatedTitle);
    } else if (header.fullNameLength > 0 && header.fullNameOffset < size &&
               header.fullNameLength <= size - header.fullNameOffset) {
        string16 fullName = DecodeMobiText(record0 + header.fullNameOffset, header.fullNameLength,
                                           header.textEncoding);
        if (!fullName.Empty()) properties.writeText("doc.title", fullName);
    }
    return coverOffset;
}
