/*
 * Converts style values to pixels, and line-height to sixteenths of the font height, using 64-bit
 * integer arithmetic and clamping the results.
 */
#include "engine/layout/CssLength.h"

#include <algorithm>

#include "engine/core/Limits.h"

namespace {

// Bounds each result to plus or minus kMaxLayoutLengthPx after the 64-bit products.
int32_t Saturate(int64_t px) {
    return static_cast<int32_t>(std::clamp<int64_t>(px, -kMaxLayoutLengthPx, kMaxLayoutLengthPx));
}

}  // namespace

int32_t LengthToPx(const CssValue& value, const CssLengthBase& base) {
    const int64_t v = value.value;
    // Fixed-point units carry 8 fraction bits; 1pt is a twelfth of the default font size.
    const int64_t pointPx256 = base.defaultFontPx;  // px per pt, times 12 (and 256 from v)
    switch (value.type) {
        case CssValueType::Px:
            return Saturate(v);
        case CssValueType::Em:
            // Example: 1.5em is stored as 384; with emPx 20, 384 * 20 / 256 = 30 px.
            return Saturate(v * base.emPx / 256);
        case CssValueType::Ex:
            return Saturate(v * base.emPx / 512);
        case CssValueType::Percent:
            return Saturate(v * base.percentOf / 100);
        case CssValueType::Pt:
            // With defaultFontPx 24, 12pt (3072) gives 24 px, 1in (256) gives 144 px, and 1cm
            // (256) gives 56 px after truncation.
            return Saturate(v * pointPx256 / (12 * 256));
        case CssValueType::Pc:  // 12pt
            return Saturate(v * pointPx256 / 256);
        case CssValueType::In:  // 72pt
            return Saturate(v * pointPx256 * 6 / 256);
        case CssValueType::Cm:  // 72 / 2.54 pt
            return Saturate(v * pointPx256 * 600 / (254 * 256));
        case CssValueType::Mm:
            return Saturate(v * pointPx256 * 60 / (254 * 256));
        default:
            return 0;
    }
}

int LineSpacingSixteenths(const CssValue& lineHeight, int fontHeight, int inherited) {
    int64_t spacing = inherited;
    switch (lineHeight.type) {
        case CssValueType::Px:
            // Example: line-height 24px with fontHeight 20 gives 19; 1.5em (384) and 150% both
            // give 24. A fontHeight of 0 or less is treated as 1, which avoids dividing by zero.
            spacing = int64_t(lineHeight.value) * 16 / std::max(fontHeight, 1);
            break;
        case CssValueType::Em:
            spacing = int64_t(lineHeight.value) * 16 / 256;
            break;
        case CssValueType::Percent:
            spacing = int64_t(lineHeight.value) * 16 / 100;
            break;
        default:
            break;
    }
    // Zero and negative results become 1, and anything above 255 becomes 255.
    return static_cast<int>(std::clamp<int64_t>(spacing, 1, 255));
}
