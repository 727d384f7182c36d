#pragma once

#include <memory>

#include "engine/graphics/KsBaseDrawBuf.h"

// Gray pixels of 1, 2, 3, 4 or 8 bits, rows top to bottom. 1 bpp: 8 pixels a byte, the first in
// bit 7, 0 black; 2 bpp: 4 pixels a byte, the first in bits 7-6, 0 black, 3 white; 3, 4 and 8
// bpp: a byte a pixel with the level in its top bits. An array the buffer allocates itself has a
// guard byte 0xA5 after its last row, checked after every operation that writes pixels.
class KsGrayDrawBuf final : public KsBaseDrawBuf {
public:
    // With `data` the buffer draws into the caller's memory (rows of GetRowSize() bytes, not
    // owned, no guard byte); otherwise it allocates its pixels, cleared to black.
    KsGrayDrawBuf(int width, int height, int bpp, uint8_t* data = nullptr);
    ~KsGrayDrawBuf() override;
    KsGrayDrawBuf(const KsGrayDrawBuf&) = delete;
    KsGrayDrawBuf& operator=(const KsGrayDrawBuf&) = delete;

    int GetBitsPerPixel() const override { return bpp_; }
    void Rotate(KsRotateAngle angle) override;
    void Invert() override;
    void Clear(uint32_t color) override;
    uint32_t GetPixel(int x, int y) const override;
    void FillRect(int x0, int y0, int x1, int y1, uint32_t color) override;
    void InvertRect(int x0, int y0, int x1, int y1) override;
    void Resize(int width, int height) override;
    void BlendBitmap(int x, int y, const uint8_t* coverage, int width, int height,
                     const uint32_t* palette) override;
    uint8_t* GetScanLine(int y) override;
    const uint8_t* GetScanLine(int y) const override;
    void StoreRow(int x, int y, const uint32_t* colors, int count, KsDither dither) override;
    bool GuardIntact() const override;

    // The stored gray value of a pixel (see DrawBufColors.h); 0 outside.
    uint8_t GetGray(int x, int y) const;

private:
    static constexpr uint8_t kGuard = 0xA5;

    uint32_t PixelThrough(int x, int y, const uint32_t* palette) const override;
    void SetGray(int x, int y, uint8_t value);
    static int RowSizeFor(int width, int bpp);
    void Allocate(int width, int height);
    // Stops the engine when the depth is unknown or the guard byte was overwritten.
    void CheckGuard() const;

    int bpp_;
    bool ownData_;
    std::unique_ptr<uint8_t[]> owned_;
    uint8_t* data_ = nullptr;
};
