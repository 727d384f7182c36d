/*
 * Parses the two number forms MOBI data uses: forward-encoded 7-bit varints from index entries,
 * and decimal offsets from texts and indexes.
 */
#include "engine/books/MobiVarint.h"

#include "engine/core/Limits.h"

bool ReadForwardVarint(const uint8_t* data, size_t size, size_t* at, uint32_t& value) {
    uint64_t v = 0;
    for (size_t i = *at, n = 0; i < size && n < kMaxMobiVarintBytes; ++i, ++n) {
        v = (v << 7) | (data[i] & 0x7Fu);
        if (data[i] & 0x80) {
            // Accumulating in 64 bits lets a value over 32 bits be rejected rather than wrap. The
            // position *at moves only on success.
            if (v > UINT32_MAX) return false;
            value = static_cast<uint32_t>(v);
            *at = i + 1;
            return true;
        }
    }
    return false;
}

bool ParseMobiDecimal(std::string_view digits, uint32_t& value) {
    constexpr size_t kMaxDigits = 10;
    if (digits.empty() || digits.size() > kMaxDigits) return false;
    uint64_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + uint64_t(c - '0');
    }
    if (number > UINT32_MAX) return false;
    value = uint32_t(number);
    return true;
}
