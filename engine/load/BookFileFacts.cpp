/*
 * Records the book file's size and CRC-32 in the document properties, then rewinds the stream for
 * the parser. It also converts string16 to UTF-8 for log lines.
 */
#include "engine/load/BookFileFacts.h"

#include <cstdint>
#include <cstdio>

#include "engine/core/StringConvert.h"
#include "engine/core/TnPropContainer.h"
#include "engine/streams/KsStream.h"

int StreamSizeBytes(KsStream& stream) {
    ks_pos_t size = 0;
    if (stream.GetSize(&size) != KS_OK) return 0;
    // Larger sizes are clamped, so a 3 GB stream records INT32_MAX.
    return size > INT32_MAX ? INT32_MAX : static_cast<int>(size);
}

void WriteBookFileFacts(TnPropContainer& props, KsStream& stream) {
    props.writeInt("doc.file.size", StreamSizeBytes(stream));
    uint32_t crc = 0;
    // A checksum that cannot be computed is recorded as 0x00000000.
    if (stream.ComputeCrc32(&crc) != KS_OK) crc = 0;
    char text[16];
    // Always writes eight uppercase hex digits, so 0x1A2B becomes "0x00001A2B".
    std::snprintf(text, sizeof text, "0x%08X", crc);
    props.writeText("doc.file.crc32", string8(text));
    (void)stream.SetPos(0);
}

std::string Utf8ForLog(const string16& text) {
    return String16ToUtf8(text).CStr();
}
