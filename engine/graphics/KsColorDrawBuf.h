#pragma once

#include <memory>

#include "engine/graphics/KsBaseDrawBuf.h"

// Colour pixels of 16 bits (RGB565) or 32 bits (0x00RRGGBB) in a memory bitmap laid out as the
// window systems' device-independent bitmaps are: rows bottom-up (row y starts at
// (height - y - 1) x row size), each row padded to 4 bytes. The shell copies it to the window
// through DrawToWindow.
class KsColorDrawBuf final : public KsBaseDrawBuf {
public:
    // Cleared to black.
    KsColorDrawBuf(int width, int height, int bpp = 32);
    ~KsColorDrawBuf() override;
    KsColorDrawBuf(const KsColorDrawBuf&) = delete;
    KsColorDrawBuf& operator=(const KsColorDrawBuf&) = delete;

    int GetBitsPerPixel() const override { return bpp_; }
    void Rotate(KsRotateAngle angle) override;
    void Invert() override {}
    void Clear(uint32_t color) override;
    uint32_t GetPixel(int x, int y) const override;
    void FillRect(int x0, int y0, int x1, int y1, uint32_t color) override;
    void InvertRect(int /*x0*/, int /*y0*/, int /*x1*/, int /*y1*/) override {}
    void Resize(int width, int height) override;
    void BlendBitmap(int x, int y, const uint8_t* coverage, int width, int height,
                     const uint32_t* palette) override;
    uint8_t* GetScanLine(int y) override;
    const uint8_t* GetScanLine(int y) const override;
    void StoreRow(int x, int y, const uint32_t* colors, int count, KsDither dither) override;
    void DrawToWindow(KsWindowSurface* surface, int x, int y, int options,
                      const uint32_t* palette) override;

private:
    static int RowSizeFor(int width, int bpp);
    void Allocate(int width, int height);
    void SetPixel(int x, int y, uint32_t color);

    int bpp_;
    std::unique_ptr<uint8_t[]> data_;
};
