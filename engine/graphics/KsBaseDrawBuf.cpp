/*
 * Drawing operations shared by the buffer types, built on their GetPixel, StoreRow and scan lines.
 * The clip lives in clip_: SetClipRect keeps it inside the buffer, and ClipRect and ClipGlyph
 * intersect with it. Images decode row by row into ScaledDrawCallback, which stores the scaled
 * rows and can end the decode once it is below the clip. DrawRescaled instead reads another buffer
 * by area average or interpolation. DrawTo and DrawToWindow hand rows of colours without
 * transparency to a target, except for a raw copy between identical buffers.
 */
#include "engine/graphics/KsBaseDrawBuf.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"

namespace {

// Hands decoded rows to a buffer, scaled by nearest neighbour: target column i shows source
// column i * sourceWidth / width, source row r fills target rows r * height / sourceHeight up to
// (r + 1) * height / sourceHeight.
class ScaledDrawCallback final : public KsImageDecoderCallback {
public:
    ScaledDrawCallback(KsDrawBuf& target, int x, int y, int width, int height, int sourceWidth,
                       int sourceHeight, KsDither dither)
        : target_(target),
          x_(x),
          y_(y),
          width_(width),
          height_(height),
          sourceWidth_(sourceWidth),
          sourceHeight_(sourceHeight),
          dither_(dither) {
        KsRect clip;
        target.GetClipRect(&clip);
        // The visible column range is taken from the clip once, at construction, relative to x.
        firstColumn_ = std::clamp(clip.left - x, 0, width);
        endColumn_ = std::clamp(clip.right - x, firstColumn_, width);
        clipBottom_ = clip.bottom;
        columns_.resize(size_t(endColumn_ - firstColumn_));
        for (int i = firstColumn_; i < endColumn_; ++i)
            columns_[size_t(i - firstColumn_)] =
                width == sourceWidth ? i : int(int64_t(i) * sourceWidth / width);
        row_.resize(columns_.size());
    }

    void OnStartDecode(KsImageSource* /*source*/) override {}

    bool OnLineDecoded(KsImageSource* source, int sourceY, const uint32_t* pixels) override {
        // A decoder whose rows are not of the size announced is not trusted with the buffers.
        if (!pixels || !source || source->GetWidth() != sourceWidth_) return false;
        // Rows outside the announced height are ignored, yet the decode goes on.
        if (sourceY < 0 || sourceY >= sourceHeight_) return true;
        const int first = int(int64_t(sourceY) * height_ / sourceHeight_);
        // With sourceHeight 2 and height 5, row 0 fills target rows 0-1 and row 1 rows 2-4. When
        // shrinking, a row with an empty span draws nothing: with sourceHeight 5 and height 2, row
        // 2 fills target row 0 and row 4 row 1.
        const int end = std::min(height_, int(int64_t(sourceY + 1) * height_ / sourceHeight_));
        // A row with nothing to store still reports whether later rows can show.
        if (first >= end || columns_.empty()) return y_ + first < clipBottom_;
        for (size_t i = 0; i < columns_.size(); ++i)
            row_[i] = pixels[columns_[i]];
        for (int ty = first; ty < end; ++ty)
            target_.StoreRow(x_ + firstColumn_, y_ + ty, row_.data(), int(row_.size()), dither_);
        // Rows below the clip rectangle show nothing: the decode may stop.
        return y_ + end < clipBottom_;
    }

    void OnEndDecode(KsImageSource* /*source*/, KsDecodeOutcome /*outcome*/) override {}

private:
    KsDrawBuf& target_;
    int x_, y_, width_, height_, sourceWidth_, sourceHeight_;
    KsDither dither_;
    int firstColumn_ = 0;
    int endColumn_ = 0;
    int clipBottom_ = 0;
    std::vector<int> columns_;
    std::vector<uint32_t> row_;
};

}  // namespace

void KsBaseDrawBuf::LimitSize(int& width, int& height) {
    // Each side goes to 0..kMaxDrawBufSide, then the height shrinks so width * height, taken in 64
    // bits, stays within kMaxDrawBufPixels.
    width = std::clamp(width, 0, kMaxDrawBufSide);
    height = std::clamp(height, 0, kMaxDrawBufSide);
    if (width > 0 && int64_t(width) * height > kMaxDrawBufPixels)
        height = int(kMaxDrawBufPixels / width);
}

void KsBaseDrawBuf::SetClipRect(const KsRect* rect) {
    if (!rect) {
        ResetClip();
        return;
    }
    clip_.left = std::clamp(rect->left, 0, width_);
    clip_.top = std::clamp(rect->top, 0, height_);
    // right and bottom are kept at least at left and top, so an inverted rectangle becomes an
    // empty clip.
    clip_.right = std::clamp(rect->right, clip_.left, width_);
    clip_.bottom = std::clamp(rect->bottom, clip_.top, height_);
}

bool KsBaseDrawBuf::ClipRect(int& x0, int& y0, int& x1, int& y1) const {
    x0 = std::max(x0, clip_.left);
    y0 = std::max(y0, clip_.top);
    x1 = std::min(x1, clip_.right);
    y1 = std::min(y1, clip_.bottom);
    // Coordinates are half-open (x1 and y1 exclusive); on false the cut coordinates may be
    // inverted.
    return x0 < x1 && y0 < y1;
}

bool KsBaseDrawBuf::ClipGlyph(int x, int y, int width, int height, KsRect& area) const {
    area.top = std::max(y, clip_.top);
    area.bottom = std::min(y + height, clip_.bottom);
    // With clipGlyphs_, a glyph cut by the top or bottom of the clip is dropped when at most half
    // its height is inside, and a kept one is drawn past the clip bottom down to the buffer's
    // bottom. A glyph 10 high with 5 rows inside is dropped; with 6 it is kept.
    if (clipGlyphs_) {
        if ((y < clip_.top || y + height > clip_.bottom) && area.bottom - area.top <= height / 2)
            return false;
        area.bottom = std::min(y + height, height_);
    }
    area.left = std::max(x, clip_.left);
    area.right = std::min(x + width, clip_.right);
    return area.left < area.right && area.top < area.bottom;
}

KsPoint KsBaseDrawBuf::RotatedPosition(KsRotateAngle angle, int x, int y, int width, int height) {
    switch (angle) {
        case KsRotateAngle::Clockwise90:
            // On a buffer 3 wide and 2 high, Clockwise90 sends (0, 0) to (1, 0) and (2, 1) to (0,
            // 2).
            return {height - 1 - y, x};
        case KsRotateAngle::CounterClockwise90:
            return {y, width - 1 - x};
        case KsRotateAngle::Half:
            return {width - 1 - x, height - 1 - y};
        case KsRotateAngle::None:
            break;
    }
    return {x, y};
}

uint32_t KsBaseDrawBuf::PixelThrough(int x, int y, const uint32_t* /*palette*/) const {
    // The base ignores the palette.
    return GetPixel(x, y);
}

uint32_t KsBaseDrawBuf::GetAvgColor(const KsRect& rect) const {
    const int x0 = std::max(rect.left, 0), x1 = std::min(rect.right, width_);
    const int y0 = std::max(rect.top, 0), y1 = std::min(rect.bottom, height_);
    // The rectangle is cut to the buffer; an empty result gives the background colour.
    if (x0 >= x1 || y0 >= y1) return backgroundColor_;
    // Channels are summed in 64 bits; each mean is truncated and the transparency byte dropped.
    uint64_t r = 0, g = 0, b = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = GetPixel(x, y);
            r += (c >> 16) & 0xFF;
            g += (c >> 8) & 0xFF;
            b += c & 0xFF;
        }
    const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
    return uint32_t(((r / n) << 16) | ((g / n) << 8) | (b / n));
}

// x16 and y16 are in sixteenths of a pixel: x16 = 24 is column 1 with fx = 8, halfway to column 2.
// The four weights sum to 256, so v >> 8 is one channel; the loop covers blue, green and red,
// leaving transparency 0.
uint32_t KsBaseDrawBuf::GetInterpolatedColor(int x16, int y16) const {
    if (width_ <= 0 || height_ <= 0) return backgroundColor_;
    // Points outside the buffer take the colour at its edge.
    x16 = std::clamp(x16, 0, (width_ - 1) * 16);
    y16 = std::clamp(y16, 0, (height_ - 1) * 16);
    const int x = x16 >> 4, y = y16 >> 4;
    const uint32_t fx = uint32_t(x16 & 15), fy = uint32_t(y16 & 15);
    // The right and bottom neighbours stay inside the buffer at its edges.
    const int x1 = std::min(x + 1, width_ - 1), y1 = std::min(y + 1, height_ - 1);
    const uint32_t c00 = GetPixel(x, y), c10 = GetPixel(x1, y);
    const uint32_t c01 = GetPixel(x, y1), c11 = GetPixel(x1, y1);
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t v = ((c00 >> shift) & 0xFF) * (16 - fx) * (16 - fy) +
                           ((c10 >> shift) & 0xFF) * fx * (16 - fy) +
                           ((c01 >> shift) & 0xFF) * (16 - fx) * fy +
                           ((c11 >> shift) & 0xFF) * fx * fy;
        result |= (v >> 8) << shift;
    }
    return result;
}

void KsBaseDrawBuf::FillRectPattern(int x0, int y0, int x1, int y1, uint32_t color0,
                                    uint32_t color1, const uint8_t pattern[4]) {
    if (!pattern || !ClipRect(x0, y0, x1, y1)) return;
    std::vector<uint32_t> row(size_t(x1 - x0));
    for (int y = y0; y < y1; ++y) {
        // Each of the 4 pattern bytes is a row, its top bit the leftmost of 8 columns; the bits
        // follow absolute x & 7 and y & 3, so adjacent fills line up.
        const uint8_t bits = pattern[y & 3];
        for (int x = x0; x < x1; ++x)
            row[size_t(x - x0)] = (bits & (0x80 >> (x & 7))) ? color1 : color0;
        StoreRow(x0, y, row.data(), int(row.size()), KsDither::No);
    }
}

void KsBaseDrawBuf::Draw(KsImageSourceRef image, int x, int y, int width, int height,
                         KsDither dither) {
    if (!image || width <= 0 || height <= 0) return;
    const int sourceWidth = image->GetWidth(), sourceHeight = image->GetHeight();
    if (sourceWidth <= 0 || sourceHeight <= 0) return;
    // Nothing of the image would show.
    if (x >= clip_.right || y >= clip_.bottom || int64_t(x) + width <= clip_.left ||
        int64_t(y) + height <= clip_.top)
        return;
    ScaledDrawCallback callback(*this, x, y, width, height, sourceWidth, sourceHeight, dither);
    // A failed decode is only logged; rows already stored stay.
    if (!image->Decode(&callback)) LogDebug("KsDrawBuf::Draw: the image did not decode");
}

void KsBaseDrawBuf::DrawRescaled(const KsDrawBuf* source, int x, int y, int width, int height,
                                 int /*options*/) {
    if (!source || width <= 0 || height <= 0) return;
    const int sourceWidth = source->GetWidth(), sourceHeight = source->GetHeight();
    if (sourceWidth <= 0 || sourceHeight <= 0) return;
    // The ends are capped at INT32_MAX so x + width cannot overflow before clipping.
    int x0 = x, y0 = y, x1 = int(std::min<int64_t>(int64_t(x) + width, INT32_MAX)),
        y1 = int(std::min<int64_t>(int64_t(y) + height, INT32_MAX));
    if (!ClipRect(x0, y0, x1, y1)) return;
    // Enlarging on either axis uses bilinear interpolation; shrinking on both averages the source
    // area each target pixel covers.
    const bool interpolate = width >= sourceWidth || height >= sourceHeight;
    const auto* base = dynamic_cast<const KsBaseDrawBuf*>(source);
    std::vector<uint32_t> row(size_t(x1 - x0));
    for (int ty = y0; ty < y1; ++ty) {
        const int64_t dy = ty - y;
        // A KsBaseDrawBuf source whose guard is damaged ends the draw at that row, after logging.
        if (base && !base->GuardIntact()) {
            LogError(interpolate ? "lin interpolation, corrupted buffer, yy=%d of %d"
                                 : "area avg, corrupted buffer, yy=%d of %d",
                     int(dy), height);
            return;
        }
        for (int tx = x0; tx < x1; ++tx) {
            const int64_t dx = tx - x;
            uint32_t color;
            if (interpolate) {
                // Target column dx maps to the source position dx * sourceWidth * 16 / width, in
                // sixteenths.
                color = source->GetInterpolatedColor(int(dx * sourceWidth * 16 / width),
                                                     int(dy * sourceHeight * 16 / height));
            } else {
                KsRect area;
                area.left = int(dx * sourceWidth / width);
                area.top = int(dy * sourceHeight / height);
                // Each area is at least one pixel: width 2 over sourceWidth 5 averages columns [0,
                // 2) and [2, 5).
                area.right = std::max(area.left + 1, int((dx + 1) * sourceWidth / width));
                area.bottom = std::max(area.top + 1, int((dy + 1) * sourceHeight / height));
                color = source->GetAvgColor(area);
            }
            row[size_t(tx - x0)] = color & 0xFFFFFF;
        }
        // Rescaled rows are stored dithered.
        StoreRow(x0, ty, row.data(), int(row.size()), KsDither::Yes);
    }
}

void KsBaseDrawBuf::DrawTo(KsDrawBuf* target, int x, int y, int /*options*/,
                           const uint32_t* palette) {
    // Drawing onto itself does nothing.
    if (!target || target == this) return;
    // A buffer of the same dynamic type, depth, size and row size at (0, 0) is copied scan line by
    // scan line; anything else goes pixel by pixel without dithering.
    if (x == 0 && y == 0 && typeid(*target) == typeid(*this) &&
        target->GetBitsPerPixel() == GetBitsPerPixel() && target->GetWidth() == width_ &&
        target->GetHeight() == height_ && target->GetRowSize() == rowSize_) {
        for (int row = 0; row < height_; ++row)
            std::copy_n(GetScanLine(row), rowSize_, target->GetScanLine(row));
        return;
    }
    std::vector<uint32_t> colors(static_cast<size_t>(width_));
    for (int row = 0; row < height_; ++row) {
        for (int column = 0; column < width_; ++column)
            colors[size_t(column)] = PixelThrough(column, row, palette) & 0xFFFFFF;
        target->StoreRow(x, y + row, colors.data(), width_, KsDither::No);
    }
}

void KsBaseDrawBuf::DrawToWindow(KsWindowSurface* surface, int x, int y, int /*options*/,
                                 const uint32_t* palette) {
    if (!surface) return;
    std::vector<uint32_t> colors(static_cast<size_t>(width_));
    for (int row = 0; row < height_; ++row) {
        for (int column = 0; column < width_; ++column)
            colors[size_t(column)] = PixelThrough(column, row, palette) & 0xFFFFFF;
        // Each row goes to the surface with PutRow at the full buffer width.
        surface->PutRow(x, y + row, colors.data(), width_);
    }
}
