/*
 * Adapts a draw buffer to the image decoder callbacks: the size is taken at construction, and
 * Decode streams the buffer's current pixels row by row, top row first, as opaque 0x00RRGGBB.
 */
#include "engine/graphics/KsDrawBufImgSource.h"

#include <vector>

KsDrawBufImgSource::KsDrawBufImgSource(KsDrawBuf* buffer, std::unique_ptr<KsDrawBuf> owned)
    : buffer_(buffer),
      owned_(std::move(owned)),
      width_(buffer ? buffer->GetWidth() : 0),
      height_(buffer ? buffer->GetHeight() : 0) {}

bool KsDrawBufImgSource::Decode(KsImageDecoderCallback* callback) {
    if (!buffer_ || width_ <= 0 || height_ <= 0) return false;
    // The buffer may have been resized or turned since: only what it still holds is read.
    if (buffer_->GetWidth() != width_ || buffer_->GetHeight() != height_) return false;
    if (!callback) return true;
    callback->OnStartDecode(this);
    std::vector<uint32_t> row(size_t(width_), 0);
    for (int y = 0; y < height_; ++y) {
        // 32-bit rows are read directly with the top byte masked off; other depths go through
        // GetPixel, which converts per pixel.
        if (buffer_->GetBitsPerPixel() == 32) {
            const auto* pixels = reinterpret_cast<const uint32_t*>(buffer_->GetScanLine(y));
            for (int x = 0; x < width_; ++x)
                row[size_t(x)] = pixels[x] & 0xFFFFFF;
        } else {
            for (int x = 0; x < width_; ++x)
                row[size_t(x)] = buffer_->GetPixel(x, y);
        }
        // A callback returning false stops early, but OnEndDecode still reports Finished and
        // Decode returns true.
        if (!callback->OnLineDecoded(this, y, row.data())) break;
    }
    callback->OnEndDecode(this, KsDecodeOutcome::Finished);
    return true;
}

KsImageSourceRef CreateDrawBufImageSource(KsDrawBuf* buffer) {
    if (!buffer) return nullptr;
    return KsImageSourceRef(new KsDrawBufImgSource(buffer, nullptr));
}

KsImageSourceRef CreateDrawBufImageSource(std::unique_ptr<KsDrawBuf> buffer) {
    if (!buffer) return nullptr;
    // The pointer is taken before the move, since the order in which arguments are evaluated is
    // unspecified.
    KsDrawBuf* raw = buffer.get();
    return KsImageSourceRef(new KsDrawBufImgSource(raw, std::move(buffer)));
}
