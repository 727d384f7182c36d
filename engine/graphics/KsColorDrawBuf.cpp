/*
 * Stores colour pixels as RGB565 or 0x00RRGGBB in a zero-filled, bottom-up byte array that
 * Allocate recreates whenever the constructor, Resize or a quarter turn sets new dimensions.
 * GetScanLine maps the top-down y of callers to storage rows, and the drawing methods reach the
 * pixels through it after clipping. 16-bit pixels are widened to 0xRRGGBB for each blend and
 * narrowed again afterwards.
 */
#include "engine/graphics/KsColorDrawBuf.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/graphics/DrawBufColors.h"

// A bpp other than 16 or 32 stops with FatalError before anything is allocated.
KsColorDrawBuf::KsColorDrawBuf(int width, int height, int bpp) : bpp_(bpp) {
    if (bpp != 16 && bpp != 32) FatalError(-5, "wrong bpp");
    LimitSize(width, height);
    Allocate(width, height);
}

KsColorDrawBuf::~KsColorDrawBuf() = default;

// Bytes per row, rounded up to a multiple of 4: width 3 at 16 bpp gives 6 + 3 = 9, masked down to
// 8; at 32 bpp rows never need padding.
int KsColorDrawBuf::RowSizeFor(int width, int bpp) {
    return ((width * (bpp / 8)) + 3) & ~3;
}

void KsColorDrawBuf::Allocate(int width, int height) {
    width_ = width;
    height_ = height;
    rowSize_ = RowSizeFor(width, bpp_);
    // make_unique value-initializes the array, so a new buffer is all zeros (black) and earlier
    // pixels are not kept.
    data_ = std::make_unique<uint8_t[]>(size_t(rowSize_) * size_t(height));
    ResetClip();
}

uint8_t* KsColorDrawBuf::GetScanLine(int y) {
    if (y < 0 || y >= height_) return nullptr;
    // Rows are stored bottom-up: with height 10, row y = 0 starts at byte 9 x rowSize.
    return data_.get() + size_t(height_ - y - 1) * size_t(rowSize_);
}

const uint8_t* KsColorDrawBuf::GetScanLine(int y) const {
    if (y < 0 || y >= height_) return nullptr;
    return data_.get() + size_t(height_ - y - 1) * size_t(rowSize_);
}

uint32_t KsColorDrawBuf::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* row = GetScanLine(y);
    if (bpp_ == 32) return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    return Rgb565To888(reinterpret_cast<const uint16_t*>(row)[x]);
}

void KsColorDrawBuf::SetPixel(int x, int y, uint32_t color) {
    uint8_t* row = GetScanLine(y);
    if (bpp_ == 32) {
        reinterpret_cast<uint32_t*>(row)[x] = color & 0xFFFFFF;
    } else {
        reinterpret_cast<uint16_t*>(row)[x] = Rgb888To565(color);
    }
}

void KsColorDrawBuf::Clear(uint32_t color) {
    for (int y = 0; y < height_; ++y) {
        uint8_t* row = GetScanLine(y);
        if (bpp_ == 32) {
            std::fill_n(reinterpret_cast<uint32_t*>(row), width_, color & 0xFFFFFF);
        } else {
            std::fill_n(reinterpret_cast<uint16_t*>(row), width_, Rgb888To565(color));
        }
    }
}

void KsColorDrawBuf::FillRect(int x0, int y0, int x1, int y1, uint32_t color) {
    if (!ClipRect(x0, y0, x1, y1)) return;
    // The top byte is transparency: 0xFF draws nothing, 0 fills each row directly, and anything
    // between blends pixel by pixel through GetPixel and SetPixel.
    const uint32_t t = color >> 24;
    if (t >= 0xFF) return;
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = GetScanLine(y);
        if (t == 0) {
            if (bpp_ == 32) {
                std::fill(reinterpret_cast<uint32_t*>(row) + x0,
                          reinterpret_cast<uint32_t*>(row) + x1, color & 0xFFFFFF);
            } else {
                std::fill(reinterpret_cast<uint16_t*>(row) + x0,
                          reinterpret_cast<uint16_t*>(row) + x1, Rgb888To565(color));
            }
            continue;
        }
        for (int x = x0; x < x1; ++x)
            SetPixel(x, y, BlendColor(GetPixel(x, y), color, t));
    }
}

void KsColorDrawBuf::BlendBitmap(int x, int y, const uint8_t* coverage, int width, int height,
                                 const uint32_t* /*palette*/) {
    if (!coverage || width <= 0 || height <= 0) return;
    KsRect area;
    if (!ClipGlyph(x, y, width, height, area)) return;
    const int left = area.left, right = area.right, top = area.top, bottom = area.bottom;
    const uint32_t ink = textColor_ & 0xFFFFFF;
    for (int py = top; py < bottom; ++py) {
        const uint8_t* src = coverage + size_t(py - y) * size_t(width);
        uint8_t* row = GetScanLine(py);
        if (bpp_ == 32) {
            uint32_t* pixels = reinterpret_cast<uint32_t*>(row);
            for (int px = left; px < right; ++px) {
                const uint32_t c = src[px - x];
                if (c == 0) continue;
                // Coverage c becomes transparency 255 - c: full coverage writes the ink, c = 64
                // blends with transparency 191, and 0 is skipped.
                pixels[px] = c == 255 ? ink : BlendColor(pixels[px], ink, 255 - c);
            }
        } else {
            uint16_t* pixels = reinterpret_cast<uint16_t*>(row);
            for (int px = left; px < right; ++px) {
                const uint32_t c = src[px - x];
                if (c == 0) continue;
                pixels[px] =
                    Rgb888To565(c == 255 ? ink : BlendColor(Rgb565To888(pixels[px]), ink, 255 - c));
            }
        }
    }
}

void KsColorDrawBuf::StoreRow(int x, int y, const uint32_t* colors, int count,
                              KsDither /*dither*/) {
    if (!colors || y < clip_.top || y >= clip_.bottom) return;
    const int first = std::max(x, clip_.left);
    // The end is computed in 64 bits so a large x + count cannot overflow; when first >= end
    // nothing is stored.
    const int end = int(std::min<int64_t>(int64_t(x) + count, clip_.right));
    uint8_t* row = GetScanLine(y);
    for (int px = first; px < end; ++px) {
        const uint32_t color = colors[px - x];
        const uint32_t t = color >> 24;
        if (bpp_ == 32) {
            uint32_t& pixel = reinterpret_cast<uint32_t*>(row)[px];
            if (t == 0xFF) continue;
            pixel = t > 0 ? BlendColor(pixel, color, t) : (color & 0xFFFFFF);
        } else {
            // RGB565 keeps so little that nearly opaque pixels are written and nearly
            // transparent ones left.
            uint16_t& pixel = reinterpret_cast<uint16_t*>(row)[px];
            // For example, transparency 0x08 is written as if opaque and 0xF8 leaves the pixel;
            // only 0x10 to 0xEF blend.
            if (t < 0x10) {
                pixel = Rgb888To565(color);
            } else if (t < 0xF0) {
                pixel = Rgb888To565(BlendColor(Rgb565To888(pixel), color, t));
            }
        }
    }
}

void KsColorDrawBuf::DrawToWindow(KsWindowSurface* surface, int x, int y, int options,
                                  const uint32_t* palette) {
    if (!surface) return;
    // Only 32-bit rows are already 0x00RRGGBB and can be passed on as they are; 16-bit buffers are
    // left to KsBaseDrawBuf::DrawToWindow.
    if (bpp_ != 32) {
        KsBaseDrawBuf::DrawToWindow(surface, x, y, options, palette);
        return;
    }
    for (int row = 0; row < height_; ++row)
        surface->PutRow(x, y + row, reinterpret_cast<const uint32_t*>(GetScanLine(row)), width_);
}

void KsColorDrawBuf::Rotate(KsRotateAngle angle) {
    if (angle == KsRotateAngle::None || width_ == 0 || height_ == 0) return;
    const bool quarter = angle != KsRotateAngle::Half;
    const int newWidth = quarter ? height_ : width_;
    const int newHeight = quarter ? width_ : height_;
    // All pixels are gathered into a separate top-down array first, because writing in place would
    // overwrite pixels not yet read.
    std::vector<uint32_t> pixels(size_t(newWidth) * size_t(newHeight));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const KsPoint to = RotatedPosition(angle, x, y, width_, height_);
            pixels[size_t(to.y) * size_t(newWidth) + size_t(to.x)] = GetPixel(x, y);
        }
    // A quarter turn swaps width and height, so the storage is reallocated; a half turn keeps the
    // old array and overwrites it.
    if (quarter) Allocate(newWidth, newHeight);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            SetPixel(x, y, pixels[size_t(y) * size_t(width_) + size_t(x)]);
    // Allocate already resets the clip on quarter turns, but a half turn needs this to drop a clip
    // rectangle that referred to the unturned layout.
    ResetClip();
}

void KsColorDrawBuf::Resize(int width, int height) {
    LimitSize(width, height);
    Allocate(width, height);
}
