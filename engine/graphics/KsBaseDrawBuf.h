#pragma once

#include <cstdint>
#include <memory>

#include "engine/graphics/KsDrawBuf.h"

// What the gray and colour buffers share: size, clip rectangle, colours, and the operations that
// work through single pixels and rows (averages, interpolation, image drawing, rescaling,
// copies).
class KsBaseDrawBuf : public KsDrawBuf {
public:
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    int GetRowSize() const override { return rowSize_; }
    void GetClipRect(KsRect* rect) const override { *rect = clip_; }
    void SetClipRect(const KsRect* rect) override;
    void SetClipGlyphs(bool clip) override { clipGlyphs_ = clip; }
    bool GetClipGlyphs() const { return clipGlyphs_; }
    uint32_t GetBackgroundColor() const override { return backgroundColor_; }
    void SetBackgroundColor(uint32_t color) override { backgroundColor_ = color; }
    uint32_t GetTextColor() const override { return textColor_; }
    void SetTextColor(uint32_t color) override { textColor_ = color; }

    uint32_t GetAvgColor(const KsRect& rect) const override;
    uint32_t GetInterpolatedColor(int x16, int y16) const override;
    void FillRectPattern(int x0, int y0, int x1, int y1, uint32_t color0, uint32_t color1,
                         const uint8_t pattern[4]) override;
    void Draw(KsImageSourceRef image, int x, int y, int width, int height,
              KsDither dither) override;
    void DrawRescaled(const KsDrawBuf* source, int x, int y, int width, int height,
                      int options) override;
    void DrawTo(KsDrawBuf* target, int x, int y, int options, const uint32_t* palette) override;
    void DrawToWindow(KsWindowSurface* surface, int x, int y, int options,
                      const uint32_t* palette) override;

    // False when the buffer owns its pixels and their guard byte was overwritten.
    virtual bool GuardIntact() const { return true; }

protected:
    // Sizes are cut to the draw-buffer limits (negative ones to 0).
    static void LimitSize(int& width, int& height);
    // The colour a pixel shows through `palette` (gray buffers) or as it is.
    virtual uint32_t PixelThrough(int x, int y, const uint32_t* palette) const;
    // Clips x0 <= x < x1, y0 <= y < y1 to the clip rectangle; false when nothing is left.
    bool ClipRect(int& x0, int& y0, int& x1, int& y1) const;
    // The part of a glyph at (x, y) that is drawn, as ClipRect does, with the clip-glyphs rule:
    // a glyph cut at the top or bottom shows only when more than half of it remains, and then
    // may run below the clip bottom down to the buffer's end. False when nothing is drawn.
    bool ClipGlyph(int x, int y, int width, int height, KsRect& area) const;
    // Where pixel (x, y) of a width x height buffer goes when the buffer is turned.
    static KsPoint RotatedPosition(KsRotateAngle angle, int x, int y, int width, int height);
    void ResetClip() { clip_ = {0, 0, width_, height_}; }

    int width_ = 0;
    int height_ = 0;
    int rowSize_ = 0;
    KsRect clip_;
    uint32_t backgroundColor_ = 0xFFFFFF;
    uint32_t textColor_ = 0x000000;
    bool clipGlyphs_ = false;
};
