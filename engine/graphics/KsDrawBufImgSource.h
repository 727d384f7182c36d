#pragma once

#include <memory>

#include "engine/graphics/KsDrawBuf.h"
#include "engine/graphics/KsImageSource.h"

// The pixels of a draw buffer as an image: rows as 0x00RRGGBB (RGB565 widened, gray levels as
// grays), opaque.
class KsDrawBufImgSource final : public KsImageSource {
public:
    // With `owned` the buffer is deleted with the source; otherwise it must outlive it.
    KsDrawBufImgSource(KsDrawBuf* buffer, std::unique_ptr<KsDrawBuf> owned);

    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    [[nodiscard]] bool Decode(KsImageDecoderCallback* callback) override;

private:
    KsDrawBuf* buffer_;
    std::unique_ptr<KsDrawBuf> owned_;
    int width_;
    int height_;
};

// An image of the buffer's current pixels (size fixed at creation); null without a buffer.
KsImageSourceRef CreateDrawBufImageSource(KsDrawBuf* buffer);
// The same, the source owning the buffer.
KsImageSourceRef CreateDrawBufImageSource(std::unique_ptr<KsDrawBuf> buffer);
