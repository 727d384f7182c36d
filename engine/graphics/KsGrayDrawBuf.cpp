/*
 * Implements the gray draw buffer. Each drawing call clips to the current rectangle, reads and
 * writes pixels through the packing helpers GrayAt and PutGray, and ends with CheckGuard, so an
 * overwritten guard byte stops the engine at the call that did it. Storage the buffer allocates is
 * always one byte longer than its rows, to hold the guard. Allocate and Rotate replace that
 * storage and set width, height and row size together. The constructor, Rotate and Resize reset
 * the clip afterwards, because it may lie outside the new size.
 */
#include "engine/graphics/KsGrayDrawBuf.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/graphics/DrawBufColors.h"

namespace {

bool KnownDepth(int bpp) {
    return bpp == 1 || bpp == 2 || bpp == 3 || bpp == 4 || bpp == 8;
}

// At 1 bpp, x = 10 reads byte 1 shifted right by 7 - 2 = 5. At 2 bpp, x = 5 reads byte 1 shifted
// right by 6 - 2 = 4. Deeper formats store one pixel a byte.
uint8_t GrayAt(const uint8_t* row, int x, int bpp) {
    if (bpp == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
    if (bpp == 2) return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    return row[x];
}

// Only the bits of pixel x change, so neighbours packed into the same byte keep their values.
void PutGray(uint8_t* row, int x, int bpp, uint8_t value) {
    if (bpp == 1) {
        const uint8_t bit = uint8_t(0x80 >> (x & 7));
        row[x >> 3] = value ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
    } else if (bpp == 2) {
        const int shift = 6 - 2 * (x & 3);
        row[x >> 2] = uint8_t((row[x >> 2] & ~(3 << shift)) | ((value & 3) << shift));
    } else {
        row[x] = value;
    }
}

// The byte that holds a whole row of one gray value (1 and 2 bpp repeat it).
uint8_t FillByte(uint8_t value, int bpp) {
    if (bpp == 1) return value ? 0xFF : 0x00;
    // Multiplying by 0x55 copies the 2-bit level into all four slots: level 2 gives 0xAA, four
    // pixels of level 2.
    if (bpp == 2) return uint8_t((value & 3) * 0x55);
    return value;
}

// A gray value blended with a colour of transparency t (0 < t < 255).
uint8_t BlendGray(uint8_t value, uint32_t color, uint32_t t, int bpp) {
    // The colour becomes one gray with green weighted twice, (r + 2g + b) / 4. The weights t for
    // the old value and 256 - t for the colour then mix them: t near 255 keeps mostly the old
    // pixel.
    const uint32_t c = ((((color >> 16) & 0xFF) + 2 * ((color >> 8) & 0xFF) + (color & 0xFF)) >> 2);
    if (bpp >= 3) {
        const uint32_t mask = GrayMask(bpp);
        return uint8_t(mask & (((c & mask) * (256 - t) + t * value) >> 8));
    }
    // At 1 and 2 bpp the mix is done on levels, and the result is turned back into a stored value.
    const uint32_t level = GrayToLevel(value, bpp);
    return LevelToGray(uint8_t((c * (256 - t) + t * level) >> 8), bpp);
}

}  // namespace

KsGrayDrawBuf::KsGrayDrawBuf(int width, int height, int bpp, uint8_t* data)
    : bpp_(bpp), ownData_(data == nullptr) {
    if (!KnownDepth(bpp)) FatalError(-5, "wrong bpp");
    LimitSize(width, height);
    width_ = width;
    height_ = height;
    // With caller memory, rows are assumed to be this many bytes apart.
    rowSize_ = RowSizeFor(width, bpp);
    if (data) {
        data_ = data;
    } else {
        Allocate(width, height);
    }
    ResetClip();
}

KsGrayDrawBuf::~KsGrayDrawBuf() = default;

// Packed depths round each row up to whole bytes: width 10 at 2 bpp takes (20 + 7) / 8 = 3 bytes.
// Deeper depths take one byte a pixel.
int KsGrayDrawBuf::RowSizeFor(int width, int bpp) {
    return bpp <= 2 ? (width * bpp + 7) / 8 : width;
}

void KsGrayDrawBuf::Allocate(int width, int height) {
    const size_t bytes = size_t(RowSizeFor(width, bpp_)) * size_t(height);
    owned_ = std::make_unique<uint8_t[]>(bytes + 1);  // zeroed: black
    // The guard sits just past the last row; a write that runs off the end of the pixels changes
    // it.
    owned_[bytes] = kGuard;
    data_ = owned_.get();
    ownData_ = true;
    width_ = width;
    height_ = height;
    rowSize_ = RowSizeFor(width, bpp_);
}

bool KsGrayDrawBuf::GuardIntact() const {
    // Caller memory has no guard byte, so it always counts as intact.
    return !ownData_ || data_[size_t(rowSize_) * size_t(height_)] == kGuard;
}

void KsGrayDrawBuf::CheckGuard() const {
    if (!KnownDepth(bpp_)) FatalError(-5, "wrong bpp");
    if (!GuardIntact()) FatalError(-5, "corrupted bitmap buffer");
}

uint8_t* KsGrayDrawBuf::GetScanLine(int y) {
    if (y < 0 || y >= height_) return nullptr;
    return data_ + size_t(y) * size_t(rowSize_);
}

const uint8_t* KsGrayDrawBuf::GetScanLine(int y) const {
    if (y < 0 || y >= height_) return nullptr;
    return data_ + size_t(y) * size_t(rowSize_);
}

uint8_t KsGrayDrawBuf::GetGray(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return GrayAt(GetScanLine(y), x, bpp_);
}

void KsGrayDrawBuf::SetGray(int x, int y, uint8_t value) {
    PutGray(GetScanLine(y), x, bpp_, value);
}

uint32_t KsGrayDrawBuf::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return LevelToColor(GrayToLevel(GetGray(x, y), bpp_));
}

uint32_t KsGrayDrawBuf::PixelThrough(int x, int y, const uint32_t* palette) const {
    // The palette is indexed by the stored gray value, not by the colour level.
    return palette ? palette[GetGray(x, y)] : GetPixel(x, y);
}

void KsGrayDrawBuf::Clear(uint32_t color) {
    const uint8_t fill = FillByte(ColorToGray(color, bpp_), bpp_);
    // Whole rows are set, so the padding bits at the end of a packed row are filled as well.
    for (int y = 0; y < height_; ++y)
        std::memset(GetScanLine(y), fill, size_t(rowSize_));
    CheckGuard();
}

void KsGrayDrawBuf::FillRect(int x0, int y0, int x1, int y1, uint32_t color) {
    if (!ClipRect(x0, y0, x1, y1)) return;
    // The top byte is transparency: 0 paints solid, 0xFF leaves the pixels untouched, and values
    // in between blend with what is there.
    const uint32_t t = color >> 24;
    if (t == 0) {
        const uint8_t value = ColorToGray(color, bpp_);
        for (int y = y0; y < y1; ++y) {
            uint8_t* row = GetScanLine(y);
            // At one byte a pixel a span can be filled at once; packed pixels share bytes and go
            // one by one.
            if (bpp_ >= 3) {
                std::memset(row + x0, value, size_t(x1 - x0));
            } else {
                for (int x = x0; x < x1; ++x)
                    PutGray(row, x, bpp_, value);
            }
        }
    } else if (t < 0xFF) {
        for (int y = y0; y < y1; ++y) {
            uint8_t* row = GetScanLine(y);
            for (int x = x0; x < x1; ++x)
                PutGray(row, x, bpp_, BlendGray(GrayAt(row, x, bpp_), color, t, bpp_));
        }
    }
    CheckGuard();
}

void KsGrayDrawBuf::InvertRect(int x0, int y0, int x1, int y1) {
    if (bpp_ == 1 || !ClipRect(x0, y0, x1, y1)) return;
    const uint8_t mask = bpp_ == 2 ? 3 : GrayMask(bpp_);
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = GetScanLine(y);
        for (int x = x0; x < x1; ++x)
            PutGray(row, x, bpp_, uint8_t(~GrayAt(row, x, bpp_) & mask));
    }
    CheckGuard();
}

void KsGrayDrawBuf::Invert() {
    // Levels keep their unused low bits clear.
    const uint8_t mask = bpp_ <= 2 ? 0xFF : GrayMask(bpp_);
    for (int y = 0; y < height_; ++y) {
        uint8_t* row = GetScanLine(y);
        for (int i = 0; i < rowSize_; ++i)
            row[i] = uint8_t(~row[i] & mask);
    }
    CheckGuard();
}

void KsGrayDrawBuf::BlendBitmap(int x, int y, const uint8_t* coverage, int width, int height,
                                const uint32_t* /*palette*/) {
    // Coverage is a row-major array of width × height bytes, 0 meaning none.
    if (!coverage || width <= 0 || height <= 0) return;
    KsRect area;
    // The area is the part of the glyph inside the clip; src and px - x still index the whole
    // glyph.
    if (!ClipGlyph(x, y, width, height, area)) return;
    const int left = area.left, right = area.right, top = area.top, bottom = area.bottom;

    const uint32_t color = textColor_;
    const uint32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    // 2 bpp: the text colour's level 0-3.
    const uint32_t ink2 = (r + 2 * g + b) >> 8;
    const uint8_t inkGray = ColorToGray(color, bpp_);
    const uint32_t mask = GrayMask(bpp_);
    for (int py = top; py < bottom; ++py) {
        const uint8_t* src = coverage + size_t(py - y) * size_t(width);
        uint8_t* row = GetScanLine(py);
        for (int px = left; px < right; ++px) {
            const uint32_t c = src[px - x];
            if (bpp_ == 1) {
                if (c >= 128) PutGray(row, px, 1, 0);
            } else if (bpp_ == 2) {
                // Coverage below 64 is skipped and 192 or more paints the ink level. Between those
                // the weight is c / 16: c = 128 gives 8, and old level 3 under ink 0 becomes (24 +
                // 0) >> 4 = 1.
                if (c < 64) continue;
                if (c >= 192) {
                    PutGray(row, px, 2, uint8_t(ink2));
                } else {
                    // Weights of 16ths that add up to 16, so ink over its own level keeps it.
                    const uint32_t a = c / 16;
                    const uint32_t old = GrayAt(row, px, 2);
                    PutGray(row, px, 2, uint8_t((old * (16 - a) + ink2 * a) >> 4));
                }
            } else {
                if (c == 0) continue;
                // Coverage at or above the mask paints pure ink. Below it, the ink gets weight c
                // and the old value 256 - c.
                if (c >= mask) {
                    row[px] = inkGray;
                } else {
                    row[px] = uint8_t(mask & (((inkGray & mask) * c + (256 - c) * row[px]) >> 8));
                }
            }
        }
    }
    CheckGuard();
}

void KsGrayDrawBuf::StoreRow(int x, int y, const uint32_t* colors, int count, KsDither dither) {
    if (!colors || y < clip_.top || y >= clip_.bottom) return;
    const int first = std::max(x, clip_.left);
    // The sum is taken in 64 bits, so a large x + count cannot overflow. A negative count leaves
    // end below first, and nothing is stored.
    const int end = int(std::min<int64_t>(int64_t(x) + count, clip_.right));
    uint8_t* row = GetScanLine(y);
    // 8 bpp is never dithered.
    const bool dithered = dither == KsDither::Yes && bpp_ < 8;
    for (int px = first; px < end; ++px) {
        uint32_t color = colors[px - x];
        const uint32_t t = color >> 24;
        // Colours use the same transparency byte as FillRect: 0xFF skips the pixel, and 1 to 254
        // first mix with the colour the pixel shows now.
        if (t == 0xFF) continue;
        if (t > 0)
            color = BlendColor(LevelToColor(GrayToLevel(GrayAt(row, px, bpp_), bpp_)), color, t);
        PutGray(row, px, bpp_,
                dithered ? DitherGray(color, px, y, bpp_) : ColorToGray(color, bpp_));
    }
    CheckGuard();
}

void KsGrayDrawBuf::Rotate(KsRotateAngle angle) {
    if (angle == KsRotateAngle::None || width_ == 0 || height_ == 0) return;
    CheckGuard();
    // A quarter turn either way swaps width and height; a half turn keeps them.
    const bool quarter = angle != KsRotateAngle::Half;
    const int newWidth = quarter ? height_ : width_;
    const int newHeight = quarter ? width_ : height_;
    const int newRowSize = RowSizeFor(newWidth, bpp_);
    const size_t bytes = size_t(newRowSize) * size_t(newHeight);
    // The turned picture is built in a new array, because the pixels it reads from must not change
    // while it is built.
    auto rotated = std::make_unique<uint8_t[]>(bytes + 1);
    rotated[bytes] = kGuard;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = GetScanLine(y);
        for (int x = 0; x < width_; ++x) {
            const KsPoint to = RotatedPosition(angle, x, y, width_, height_);
            PutGray(rotated.get() + size_t(to.y) * size_t(newRowSize), to.x, bpp_,
                    GrayAt(row, x, bpp_));
        }
    }
    if (!quarter && !ownData_) {
        // The caller's memory keeps the (turned) picture.
        std::memcpy(data_, rotated.get(), bytes);
    } else {
        // A quarter turn of caller memory changes the row size, so from here on the buffer uses
        // its own array and no longer writes to the caller's memory.
        owned_ = std::move(rotated);
        data_ = owned_.get();
        ownData_ = true;
        width_ = newWidth;
        height_ = newHeight;
        rowSize_ = newRowSize;
    }
    ResetClip();
    CheckGuard();
}

void KsGrayDrawBuf::Resize(int width, int height) {
    CheckGuard();
    LimitSize(width, height);
    // The old pixels are dropped and the new ones are black. Caller memory is given up and the
    // buffer owns its storage.
    Allocate(width, height);
    ResetClip();
}
