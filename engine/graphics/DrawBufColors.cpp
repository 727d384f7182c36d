/*
 * Implements the colour arithmetic: blending, colour to gray value (plain or ordered-dithered) and
 * gray value back to a 0-255 level.
 */
#include "engine/graphics/DrawBufColors.h"

#include <algorithm>

namespace {

// Ordered dithering thresholds, indexed [y & 7][x & 7].
constexpr uint8_t kDither[8][8] = {
    {0, 32, 12, 44, 2, 34, 14, 46}, {48, 16, 60, 28, 50, 18, 62, 30},
    {8, 40, 4, 36, 10, 42, 6, 38},  {56, 24, 52, 20, 58, 26, 54, 22},
    {3, 35, 15, 47, 1, 33, 13, 45}, {51, 19, 63, 31, 49, 17, 61, 29},
    {11, 43, 7, 39, 9, 41, 5, 37},  {59, 27, 55, 23, 57, 25, 53, 21},
};

uint32_t Red(uint32_t c) {
    return (c >> 16) & 0xFF;
}
uint32_t Green(uint32_t c) {
    return (c >> 8) & 0xFF;
}
uint32_t Blue(uint32_t c) {
    return c & 0xFF;
}

}  // namespace

uint32_t BlendColor(uint32_t p, uint32_t c, uint32_t t) {
    // p gets weight t and c weight 256 - t: with t = 128, a red channel of 255 in p over 0 in c
    // gives 255 * 128 >> 8 = 127. The result's transparency byte is 0.
    if (t == 0) return c & 0xFFFFFF;
    if (t >= 255) return p & 0xFFFFFF;
    const uint32_t a = 256 - t;
    const uint32_t r = (Red(p) * t + Red(c) * a) >> 8;
    const uint32_t g = (Green(p) * t + Green(c) * a) >> 8;
    const uint32_t b = (Blue(p) * t + Blue(c) * a) >> 8;
    return (r << 16) | (g << 8) | b;
}

uint8_t ColorToGray(uint32_t color, int bpp) {
    const uint32_t s = Red(color) + 2 * Green(color) + Blue(color);  // 0 ... 1020
    // Green weighs twice. 1 bpp takes s >= 512 as white, 2 bpp takes s >> 8 as 0-3, and deeper
    // buffers keep the top bits of s / 4.
    if (bpp == 1) return s >= 512 ? 1 : 0;
    if (bpp == 2) return uint8_t(s >> 8);
    return uint8_t((s >> 2) & GrayMask(bpp));
}

uint8_t DitherGray(uint32_t color, int x, int y, int bpp) {
    // d is a threshold from 0 to 63; subtracting 33 below centres it, so dithering moves a value
    // both up and down.
    const int d = kDither[y & 7][x & 7];
    if (bpp == 1 || bpp == 2) {
        // For 1 and 2 bpp the three channels weigh alike: (sum * 85) >> 8 is about their mean, 253
        // for white.
        const int v = int((Red(color) + Green(color) + Blue(color)) * 85 >> 8);
        if (bpp == 2) {
            // Near black and near white skip dithering, so flat areas stay solid.
            if (v <= 4) return 0;
            if (v >= 250) return 3;
            return uint8_t(std::clamp(v + d - 33, 0, 255) >> 6);
        }
        if (v <= 15) return 0;
        if (v >= 240) return 1;
        return uint8_t(std::clamp((v + d - 33) >> 7, 0, 1));
    }
    const int g = int((Red(color) + 2 * Green(color) + Blue(color)) >> 2);
    const int levels = (1 << bpp) - 1;
    if (g < levels) return 0;
    if (g >= 255 - levels) return GrayMask(bpp);
    // g is shifted so the threshold spans about one level step: at 4 bpp a step is 16 and d - 33
    // moves g by about -8 to +7.
    const int shifted = (d + (g << (bpp - 2)) - 33) >> (bpp - 2);
    return uint8_t(std::clamp(shifted, 0, 255) & GrayMask(bpp));
}

uint8_t GrayToLevel(uint8_t value, int bpp) {
    if (bpp == 1) return value ? 255 : 0;
    if (bpp == 2) return uint8_t((value & 3) * 85);
    uint32_t level = value & GrayMask(bpp);
    // At 4 bpp 0x80 becomes 0x88 and 0xF0 becomes 0xFF.
    for (int filled = bpp; filled < 8; filled += bpp)
        level |= level >> bpp;
    return uint8_t(level);
}

uint8_t LevelToGray(uint8_t level, int bpp) {
    return ColorToGray(LevelToColor(level), bpp);
}
