#include "engine/books/PalmDocLz77.h"

#include <cstring>

bool DecompressPalmDoc(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t limit) {
    // Every input byte gives at most 5 output bytes (a 2-byte pair gives up to 10), so the output
    // is written into a buffer of that size (or the limit) and cut to length at the end.
    const size_t capacity = size * 5 < limit ? size * 5 : limit;
    out.resize(capacity);
    uint8_t* const begin = out.data();
    uint8_t* to = begin;
    size_t i = 0;
    bool ok = true;
    while (i < size) {
        const uint8_t b = data[i++];
        const size_t written = static_cast<size_t>(to - begin);
        if (b >= 0x01 && b <= 0x08) {
            if (size - i < b) break;  // a literal run cut off by the end of the record
            if (written + b > capacity) {
                ok = false;
                break;
            }
            std::memcpy(to, data + i, b);
            to += b;
            i += b;
        } else if (b < 0x80) {
            if (written + 1 > capacity) {
                ok = false;
                break;
            }
            *to++ = b;
        } else if (b < 0xC0) {
            if (i >= size) break;
            const unsigned pair = ((static_cast<unsigned>(b) << 8) | data[i++]) & 0x3FFF;
            const size_t distance = pair >> 3;
            const size_t length = (pair & 7) + 3;
            if (written + length > capacity) {
                ok = false;
                break;
            }
            if (distance == 0 || distance > written) {
                std::memset(to, '?', length);
                to += length;
            } else {
                // Byte by byte: the source may overlap the bytes being written.
                const uint8_t* from = to - distance;
                for (size_t k = 0; k < length; ++k)
                    *to++ = from[k];
            }
        } else {
            if (written + 2 > capacity) {
                ok = false;
                break;
            }
            *to++ = ' ';
            *to++ = b & 0x7F;
        }
    }
    out.resize(static_cast<size_t>(to - begin));
    return ok;
}
