/*
 * Builds a small PNG by hand: a 1-bit palette image whose border pixels take the frame colour and
 * the rest the fill colour. The rows are compressed with zlib and wrapped in IHDR, PLTE, IDAT and
 * IEND chunks, each carrying its length and CRC. Sides are clamped first, so the result is empty
 * only when compression fails.
 */
#include "engine/text/RtfPlaceholderPicture.h"

#include <zlib.h>

#include <cstring>

#include "engine/core/Limits.h"

namespace {

constexpr uint8_t kFill[3] = {0xEE, 0xEE, 0xEE};
constexpr uint8_t kFrame[3] = {0x99, 0x99, 0x99};

// PNG stores its integers most significant byte first.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    PutBigEndian(out, static_cast<uint32_t>(size));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    // The chunk CRC covers the type and the data but not the length, which is why it starts at
    // typeAt.
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(size + 4));
    PutBigEndian(out, static_cast<uint32_t>(crc));
}

int ClampSide(int side) {
    if (side < 1) return 1;
    return side < kMaxRtfPlaceholderPixels ? side : kMaxRtfPlaceholderPixels;
}

}  // namespace

std::vector<uint8_t> MakePlaceholderPng(int width, int height) {
    width = ClampSide(width);
    height = ClampSide(height);
    // One bit a pixel, in a palette of two colours: 0 the fill, 1 the frame.
    const size_t rowBytes = 1 + (static_cast<size_t>(width) + 7) / 8;
    std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows.data() + rowBytes * static_cast<size_t>(y) + 1;  // after the filter
        // Bit 7 of a byte is the leftmost pixel, so x = 9 sets 0x40 in the second data byte.
        const auto set = [row](int x) { row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); };
        // The first and last rows are all frame, and other rows only their end pixels. With a
        // height or width of 1, the whole image is frame.
        if (y == 0 || y == height - 1) {
            for (int x = 0; x < width; ++x)
                set(x);
        } else {
            set(0);
            set(width - 1);
        }
    }
    // compressBound gives a size that compress2 cannot exceed. Afterwards packedSize holds the
    // real length, and IDAT uses that rather than the vector's size.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()),
                  Z_BEST_SPEED) != Z_OK)
        return {};

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {1, 3, 0, 0, 0});  // bit depth 1, palette, no interlace
    PutChunk(png, "IHDR", header.data(), header.size());
    uint8_t palette[6];
    std::memcpy(palette, kFill, 3);
    std::memcpy(palette + 3, kFrame, 3);
    PutChunk(png, "PLTE", palette, sizeof palette);
    PutChunk(png, "IDAT", packed.data(), packedSize);
    PutChunk(png, "IEND", nullptr, 0);
    return png;
}
