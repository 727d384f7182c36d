/*
 * Measures every character at one fixed advance. getGlyphInfo reports that advance with the font's
 * height and baseline. measureText totals widths up to a limit, while measureRun totals from a
 * given start with no limit.
 */
#include "tests/support/FixedWidthTestFont.h"

bool FixedWidthTestFont::getGlyphInfo(uint32_t, KsGlyphInfo* info, uint32_t) {
    *info = KsGlyphInfo{advance_, height_, 0, getBaseline(), advance_};
    return true;
}

// Widths are running totals that stop growing once a character no longer fits. With advance 10,
// spacing 0, maxWidth 25 and 4 characters, the widths are 10, 20, 20, 20 and the result is 2.
int FixedWidthTestFont::measureText(const unit16* text, int len, uint16_t* widths, uint8_t* flags,
                                    int maxWidth, unit16, int letterSpacing) {
    int total = 0;
    int fitting = 0;
    for (int i = 0; i < len; ++i) {
        if (total + advance_ + letterSpacing <= maxWidth) {
            total += advance_ + letterSpacing;
            fitting = i + 1;
        }
        // Totals above 0xFFFF are clamped to fit the 16-bit widths.
        widths[i] = static_cast<uint16_t>(total > 0xFFFF ? 0xFFFF : total);
        flags[i] = MeasureFlagsOf(text[i]);
    }
    return fitting;
}

void FixedWidthTestFont::measureRun(const unit16* text, int len, int32_t* widths, uint8_t* flags,
                                    int32_t startTotal, unit16, int letterSpacing) {
    int32_t total = startTotal;
    for (int i = 0; i < len; ++i) {
        // Adds each advance to startTotal, so a run continues the widths of the text before it.
        total += advance_ + letterSpacing;
        widths[i] = total;
        flags[i] = MeasureFlagsOf(text[i]);
    }
}
