/*
 * Turns a KF8 FONT record into the bytes of the font file. It checks the header and copies the
 * data tail. It undoes the repeating-key XOR over the first bytes, then inflates or moves the
 * data. The result is accepted only when it has exactly the header's decoded size.
 */
#include "engine/books/Kf8FontRecord.h"

#include <algorithm>
#include <cstring>

#include "engine/books/PdbHeader.h"
#include "engine/books/ZlibRecord.h"
#include "engine/core/Limits.h"

namespace {

constexpr size_t kFontHeaderBytes = 24;
constexpr uint32_t kFlagCompressed = 0x1;
constexpr uint32_t kFlagObfuscated = 0x2;
// Obfuscation covers the start of the data only (1024 or 2048 bytes break the zlib stream).
constexpr size_t kObfuscatedBytes = 1040;

}  // namespace

bool DecodeKf8Font(const std::vector<uint8_t>& record, std::vector<uint8_t>& font) {
    // Cleared first so every false return leaves an empty font.
    font.clear();
    if (record.size() < kFontHeaderBytes || std::memcmp(record.data(), "FONT", 4) != 0)
        return false;
    const uint32_t size = PdbU32(&record[4]);
    const uint32_t flags = PdbU32(&record[8]);
    const uint32_t dataOffset = PdbU32(&record[12]);
    const uint32_t keyLength = PdbU32(&record[16]);
    const uint32_t keyOffset = PdbU32(&record[20]);
    if (size == 0 || size > kMaxKf8FontBytes || dataOffset < kFontHeaderBytes ||
        dataOffset > record.size())
        return false;
    std::vector<uint8_t> data(record.begin() + dataOffset, record.end());
    // A key of length 0 means no XOR (and no division by zero).
    if ((flags & kFlagObfuscated) && keyLength > 0) {
        // The length check is a subtraction so keyOffset + keyLength cannot wrap; keyOffset is
        // checked first so that subtraction cannot underflow.
        if (keyOffset > record.size() || keyLength > record.size() - keyOffset) return false;
        const uint8_t* key = &record[keyOffset];
        // Data shorter than 1040 bytes is XORed whole.
        const size_t n = std::min(data.size(), kObfuscatedBytes);
        for (size_t i = 0; i < n; ++i)
            data[i] ^= key[i % keyLength];
    }
    if (flags & kFlagCompressed) {
        if (!InflateZlibRecord(data.data(), data.size(), font, size)) return false;
    } else {
        font = std::move(data);
    }
    if (font.size() != size) {
        font.clear();
        return false;
    }
    return true;
}
