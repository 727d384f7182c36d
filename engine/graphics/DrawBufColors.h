#pragma once

#include <cstdint>

// Pixel arithmetic shared by the draw buffers. Colours are 0xTTRRGGBB (TT transparency, 0
// opaque). A gray value is what a gray buffer stores for one pixel: the bit of 1 bpp (1 white),
// the 0-3 of 2 bpp, and for 3, 4 and 8 bpp a byte with the level in its top bits.

inline uint32_t Rgb565To888(uint16_t pixel) {
    return ((uint32_t(pixel >> 11) & 0x1F) << 19) | ((uint32_t(pixel >> 5) & 0x3F) << 10) |
           ((uint32_t(pixel) & 0x1F) << 3);
}

inline uint16_t Rgb888To565(uint32_t color) {
    return uint16_t((((color >> 19) & 0x1F) << 11) | (((color >> 10) & 0x3F) << 5) |
                    ((color >> 3) & 0x1F));
}

// The top `bpp` bits of a byte (3, 4 and 8 bpp).
inline uint8_t GrayMask(int bpp) {
    return uint8_t(0xFF00u >> bpp);
}

// Blends colour c with transparency t (0 < t < 255) over p, per channel; t = 0 gives c, t = 255
// gives p. The weights add up to 256, so a colour blended with itself stays the same.
uint32_t BlendColor(uint32_t p, uint32_t c, uint32_t t);

// The plain gray value of a colour.
uint8_t ColorToGray(uint32_t color, int bpp);
// The ordered-dithered gray value of a colour at (x, y).
uint8_t DitherGray(uint32_t color, int x, int y, int bpp);
// The 0-255 level of a gray value (top bits repeated below, so full ink and white are exact).
uint8_t GrayToLevel(uint8_t value, int bpp);
// The gray value of a 0-255 level, as the plain conversion would make it from that gray.
uint8_t LevelToGray(uint8_t level, int bpp);
inline uint32_t LevelToColor(uint8_t level) {
    return uint32_t(level) * 0x010101u;
}
