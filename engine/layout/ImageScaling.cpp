/*
 * Computes the shown size of an image from its natural size and the box it must fit, either
 * through the zoom options or through a plain height limit; both functions change width and height
 * in place.
 */
#include "engine/layout/ImageScaling.h"

#include <algorithm>
#include <cstdint>

void ScaleImage(int& width, int& height, int maxWidth, int maxHeight,
                const ImageScalingOptions& options, ImagePlacement placement) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    maxWidth = std::max(maxWidth, 1);
    maxHeight = std::max(maxHeight, 1);
    // Zooming in needs room both ways. An image that reaches the box in either dimension is zoomed
    // out, and then neither the step enlargements nor the mode 2 factor can make it grow.
    const bool zoomIn = width < maxWidth && height < maxHeight;
    const bool block = placement == ImagePlacement::Block;
    const ImageScalingMode& mode = zoomIn ? (block ? options.zoomInBlock : options.zoomInInline)
                                          : (block ? options.zoomOutBlock : options.zoomOutInline);
    if (zoomIn && mode.mode == 0) return;
    if (mode.mode == 2) {
        // The factor is in thousandths. For example, 300x200 in 600x800 with scale 3 gives
        // min(2000, 4000, 3000) = 2000, so the image becomes 600x400.
        const int64_t factor =
            std::min({int64_t(maxWidth) * 1000 / width, int64_t(maxHeight) * 1000 / height,
                      int64_t(std::max(mode.scale, 1)) * 1000});
        width = int(std::max<int64_t>(int64_t(width) * factor / 1000, 1));
        height = int(std::max<int64_t>(int64_t(height) * factor / 1000, 1));
        return;
    }
    if (mode.scale > 2 && 3 * int64_t(width) < maxWidth - 20 &&
        3 * int64_t(height) < maxHeight - 20) {
        width *= 3;
        height *= 3;
        return;
    }
    if (mode.scale > 1 && 2 * int64_t(width) < maxWidth - 20 &&
        2 * int64_t(height) < maxHeight - 20) {
        width *= 2;
        height *= 2;
        return;
    }
    // The smallest whole divisor that makes the image fit: an image exactly as wide as the box
    // keeps its size, one twice as wide is halved.
    const int divisor =
        std::max((width + maxWidth - 1) / maxWidth, (height + maxHeight - 1) / maxHeight);
    // For example, 1000x500 in a 600x800 box: ceil(1000/600) = 2 and ceil(500/800) = 1, so the
    // divisor is 2 and the image becomes 500x250.
    if (divisor > 1) {
        width = std::max(width / divisor, 1);
        height = std::max(height / divisor, 1);
    }
}

void LimitImageHeight(int& width, int& height, int limit) {
    if (limit <= 0 || height <= limit) return;
    // For example, 800x1200 with a limit of 600 becomes 400x600; the width is rounded down, but
    // never below 1.
    width = int(std::max<int64_t>(int64_t(width) * limit / std::max(height, 1), 1));
    height = limit;
}
