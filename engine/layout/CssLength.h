#pragma once

#include <cstdint>

#include "engine/css/CssValue.h"

// What a style length is measured against.
struct CssLengthBase {
    int percentOf = 0;      // the containing width (margins, paddings, indents), or the font size
    int emPx = 0;           // the element's font size
    int defaultFontPx = 0;  // the default font size: 12pt is the default size, as for font sizes
};

// A style length in pixels: px as given; em in 1/256 em of the element's font size; ex half of
// that; percent of the base; pt, pc, in, cm and mm relative to the default font size (12pt, the
// size of the default font), so that they grow with the reader's font size like em lengths.
// Anything else is 0. The result saturates at +/- kMaxLayoutLengthPx.
int32_t LengthToPx(const CssValue& value, const CssLengthBase& base);

// Line spacing in sixteenths of the font height from a line-height: px relative to the font
// height, em in 1/256, percent; `inherited` for anything else. Kept within 1..255.
int LineSpacingSixteenths(const CssValue& lineHeight, int fontHeight, int inherited);
