#pragma once

#include <cstdint>

#include "engine/graphics/KsGlyphTarget.h"
#include "engine/graphics/KsImageSource.h"

// Quarter turns of KsDrawBuf::Rotate.
enum class KsRotateAngle { None = 0, Clockwise90 = 1, Half = 2, CounterClockwise90 = 3 };

// Whether a colour converted to a gray level of fewer than 8 bits is ordered-dithered.
enum class KsDither : bool { No, Yes };

// Where DrawToWindow copies a buffer: the shell's window (or a test) receives rows of
// 0x00RRGGBB pixels, top row first.
class KsWindowSurface {
public:
    virtual ~KsWindowSurface() = default;
    virtual void PutRow(int x, int y, const uint32_t* pixels, int count) = 0;
};

// A drawing surface: gray pixels of 1 to 8 bits or colour pixels of 16 or 32 bits. Colours are
// 0xTTRRGGBB, the top byte being transparency (0 opaque, 0xFF fully transparent). Everything
// drawn is clipped to the clip rectangle (right and bottom exclusive).
class KsDrawBuf : public KsGlyphTarget {
public:
    virtual void Rotate(KsRotateAngle angle) = 0;
    virtual uint32_t GetWhiteColor() const { return 0xFFFFFF; }
    virtual uint32_t GetBlackColor() const { return 0x000000; }
    virtual uint32_t GetBackgroundColor() const = 0;
    virtual void SetBackgroundColor(uint32_t color) = 0;
    virtual void SetTextColor(uint32_t color) = 0;
    // Null means the whole buffer; a rectangle is cut to the buffer.
    virtual void SetClipRect(const KsRect* rect) = 0;
    // Whether a glyph cut by the clip rectangle at the top or bottom is left out when no more than
    // half of it would show (and may run below the clip bottom down to the buffer's end).
    virtual void SetClipGlyphs(bool clip) = 0;
    // Complements every pixel of a gray buffer; colour buffers are left as they are.
    virtual void Invert() = 0;
    virtual int GetBitsPerPixel() const = 0;
    virtual int GetRowSize() const = 0;
    // Fills the whole buffer, whatever the clip rectangle.
    virtual void Clear(uint32_t color) = 0;
    // 0x00RRGGBB; 0 outside the buffer.
    virtual uint32_t GetPixel(int x, int y) const = 0;
    // The average colour of the rectangle's pixels inside the buffer; the background colour when
    // there are none.
    virtual uint32_t GetAvgColor(const KsRect& rect) const = 0;
    // The bilinear colour at (x16 / 16, y16 / 16), positions cut to the buffer.
    virtual uint32_t GetInterpolatedColor(int x16, int y16) const = 0;
    // Row y uses pattern[y & 3], pixel x bit 7 - (x & 7): set paints color1, clear color0.
    virtual void FillRectPattern(int x0, int y0, int x1, int y1, uint32_t color0, uint32_t color1,
                                 const uint8_t pattern[4]) = 0;
    // Complements the pixels of 2- to 8-bit gray buffers inside the rectangle.
    virtual void InvertRect(int x0, int y0, int x1, int y1) = 0;
    virtual void Resize(int width, int height) = 0;
    // Decodes the image scaled (nearest neighbour) to width x height at (x, y).
    virtual void Draw(KsImageSourceRef image, int x, int y, int width, int height,
                      KsDither dither) = 0;
    // Copies the buffer, through `palette` (2^bpp colours, or null for a linear gray ramp) for
    // gray buffers.
    virtual void DrawToWindow(KsWindowSurface* surface, int x, int y, int options,
                              const uint32_t* palette) = 0;
    // Copies this buffer into another one at (x, y).
    virtual void DrawTo(KsDrawBuf* target, int x, int y, int options, const uint32_t* palette) = 0;
    // Draws `source` scaled to width x height at (x, y): interpolated when the target is at least
    // as large in either direction, area averages otherwise.
    virtual void DrawRescaled(const KsDrawBuf* source, int x, int y, int width, int height,
                              int options) = 0;
    // The bytes of row y (null outside the buffer).
    virtual uint8_t* GetScanLine(int y) = 0;
    virtual const uint8_t* GetScanLine(int y) const = 0;
    // Stores `count` colours at (x, y) ... (x + count - 1, y), clipped: a transparency of 0xFF
    // leaves the pixel, others blend, 0 writes. The row store of image drawing and copies.
    virtual void StoreRow(int x, int y, const uint32_t* colors, int count, KsDither dither) = 0;
};
