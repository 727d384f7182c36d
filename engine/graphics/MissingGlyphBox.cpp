/*
 * Decides which characters without a glyph in any face get a visible placeholder, and builds that
 * placeholder box with its metrics and, when asked, a hollow coverage bitmap.
 */
#include "engine/graphics/MissingGlyphBox.h"

#include <algorithm>
#include <cstring>

bool DrawsAsMissingBox(uint32_t ch) {
    // Controls and the default-ignorable code points of Unicode (DerivedCoreProperties.txt).
    struct Range {
        uint32_t first, last;
    };
    static constexpr Range kInvisible[] = {
        {0x0000, 0x001F}, {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x034F, 0x034F},
        {0x061C, 0x061C}, {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
        {0x200B, 0x200F}, {0x2028, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},
         {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},
        {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    // A linear scan of the ranges: a code point inside any range gets no box, and neither does a
    // value above 0x10FFFF.
    for (const Range& r : kInvisible)
        if (ch >= r.first && ch <= r.last) return false;
    return ch <= 0x10FFFF;
}

KsRenderedGlyph MakeMissingGlyphBox(int size, KsBoxBitmap bitmap) {
    size = std::clamp(size, 4, 255);
    KsRenderedGlyph box;
    const int line = std::max(1, size / 16);
    box.width = std::max(3, size / 2);
    box.height = std::max(4, size * 7 / 10);
    box.originX = std::max(1, size / 12);
    box.originY = box.height;
    box.advance = box.width + 2 * box.originX;
    if (bitmap == KsBoxBitmap::No) return box;
    box.coverage = std::make_unique<uint8_t[]>(size_t(box.width) * box.height);
    uint8_t* pixels = box.coverage.get();
    std::memset(pixels, 0, size_t(box.width) * box.height);
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            // Pixels within `line` of any edge are set to 255 and the inside stays 0, giving a
            // hollow frame.
            const bool edge =
                x < line || y < line || x >= box.width - line || y >= box.height - line;
            if (edge) pixels[size_t(y) * box.width + x] = 255;
        }
    }
    return box;
}
