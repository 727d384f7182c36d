/*
 * Measures and draws runs of UTF-16 text through a KsMeasureHooks object, so the widths used for
 * line breaking and the pen positions used for drawing come from the same advances, kerning and
 * letter spacing. MeasureTextWith and MeasureRunWith both run MeasureLoop. For each unit,
 * MeasureLoop writes the cumulative width up to the end of its character, plus per-unit flags. The
 * two entries differ in the width type, the starting total and whether a width limit stops the
 * fitting. DrawTextRunWith walks the run the same way, blends glyph bitmaps into a KsGlyphTarget,
 * and then draws decoration lines across the distance covered.
 */
#include "engine/graphics/KsTextMeasure.h"

#include <algorithm>
#include <limits>

#include "engine/core/StringConvert.h"

namespace {

// One character of a run: a unit, or a surrogate pair taken as its code point.
struct RunChar {
    uint32_t codePoint;
    int units;  // 1 or 2
};

// Decodes a surrogate pair only when a high unit is directly followed by a low one within len. A
// lone or reversed surrogate is returned as a single unit with its own value. Example: 0xD83D,
// 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 with units 2.
RunChar CharAt(const unit16* text, int i, int len) {
    unit16 u = text[i];
    if (IsHighSurrogate(u) && i + 1 < len && IsLowSurrogate(text[i + 1])) {
        uint32_t cp = 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
        return {cp, 2};
    }
    return {u, 1};
}

template <typename Width>
Width Saturate(int64_t value) {
    constexpr int64_t kMax = std::numeric_limits<Width>::max();
    constexpr int64_t kMin = std::numeric_limits<Width>::min();
    return static_cast<Width>(std::clamp(value, kMin, kMax));
}

// The shared loop. A `maxWidth` below 0 means no limit. Returns the units that fit.
template <typename Width>
int MeasureLoop(KsMeasureHooks& hooks, const unit16* text, int len, Width* widths, uint8_t* flags,
                int64_t startTotal, int64_t maxWidth, unit16 defChar, int letterSpacing) {
    letterSpacing = ClampLetterSpacing(letterSpacing);
    bool kerning = hooks.UsesKerning();
    int64_t total = startTotal;
    int fit = 0;
    bool stopped = false;
    Width stopWidth = 0;
    bool hasPrevious = false;
    uint32_t previous = 0;
    // widths[i] ends up as the position after the character at i, counted from startTotal.
    // Example: total 10, advance 7, spacing 1 and kern -1 give 17 for that character, and the next
    // one starts from 17.
    for (int i = 0; i < len;) {
        RunChar c = CharAt(text, i, len);
        if (c.units == 2) {
            // Both units of a pair get flags 0; only single units get flags from MeasureFlagsOf.
            flags[i] = flags[i + 1] = 0;
        } else {
            flags[i] = MeasureFlagsOf(text[i]);
        }
        // Once a character has overflowed, every later unit repeats the width of that first
        // overflowing character and the hooks are no longer called. Flags are still written for
        // all units.
        if (stopped) {
            for (int k = 0; k < c.units; ++k)
                widths[i + k] = stopWidth;
            i += c.units;
            continue;
        }
        int advance = hooks.MeasureAdvance(c.codePoint, defChar);
        // A missing glyph adds no advance and no kerning but still adds the letter spacing, as
        // DrawTextRunWith does.
        bool hasGlyph = advance >= 0;
        if (!hasGlyph) advance = 0;
        int kern = 0;
        if (kerning && hasGlyph && hasPrevious) kern = hooks.KerningBetween(previous, c.codePoint);
        int64_t width = total + advance + letterSpacing + kern;
        Width stored = Saturate<Width>(width);
        // The second unit of a pair takes no room of its own.
        for (int k = 0; k < c.units; ++k)
            widths[i + k] = stored;
        bool softHyphen = c.codePoint == kSoftHyphen;
        // A soft hyphen takes room only when a line ends at it.
        if (!softHyphen) total = width;
        // Kerning pairs skip characters without glyphs and soft hyphens, so the characters on both
        // sides of a soft hyphen kern with each other.
        if (hasGlyph && !softHyphen) {
            previous = c.codePoint;
            hasPrevious = true;
        }
        // The fit test uses the stored width, which for a soft hyphen includes its own advance, so
        // a soft hyphen that would overflow stops the fitting like any other character.
        if (maxWidth < 0 || width <= maxWidth) {
            fit = i + c.units;
        } else {
            stopped = true;
            stopWidth = stored;
        }
        i += c.units;
    }
    return fit;
}

}  // namespace

int ClampLetterSpacing(int letterSpacing) {
    return (letterSpacing < 0 || letterSpacing > 50) ? 0 : letterSpacing;
}

int MeasureTextWith(KsMeasureHooks& hooks, const unit16* text, int len, uint16_t* widths,
                    uint8_t* flags, int maxWidth, unit16 defChar, int letterSpacing) {
    if (!text || len <= 0) return 0;
    // Clamping makes the limit non-negative, so this entry always applies a limit. With maxWidth
    // 0, only characters whose width is 0 or less fit.
    maxWidth = std::clamp(maxWidth, 0, KsFont::kMaxMeasureWidth);
    return MeasureLoop<uint16_t>(hooks, text, len, widths, flags, 0, maxWidth, defChar,
                                 letterSpacing);
}

void MeasureRunWith(KsMeasureHooks& hooks, const unit16* text, int len, int32_t* widths,
                    uint8_t* flags, int32_t startTotal, unit16 defChar, int letterSpacing) {
    if (!text || len <= 0) return;
    // A limit of -1 measures every character, widths continue from startTotal, and the fit count
    // is discarded.
    MeasureLoop<int32_t>(hooks, text, len, widths, flags, startTotal, -1, defChar, letterSpacing);
}

void DrawTextRunWith(KsFont& font, KsMeasureHooks& hooks, KsGlyphTarget* target, int x, int y,
                     const unit16* text, int len, unit16 defChar, const uint32_t* palette,
                     KsAddHyphen addHyphen, uint32_t decorationFlags, int letterSpacing,
                     KsDecorationStyle style) {
    if (!target || !text || len <= 0 || font.isNull()) return;
    KsRect clip;
    target->GetClipRect(&clip);
    const int height = font.getHeight();
    // The run is skipped when its line box lies wholly above or below the clip rectangle; only the
    // vertical extent is tested here.
    if (y + height <= clip.top || y >= clip.bottom) return;
    letterSpacing = ClampLetterSpacing(letterSpacing);
    const int baseline = font.getBaseline();
    // Kerning is applied only to the Regular style, so Emboldened runs are drawn without it.
    const bool kerning = style == KsDecorationStyle::Regular && hooks.UsesKerning();
    const int startX = x;
    bool hasPrevious = false;
    uint32_t previous = 0;

    auto drawGlyph = [&](uint32_t ch, int penX) {
        const KsGlyphEntry* glyph = font.getGlyph(ch, defChar);
        if (glyph && glyph->width && glyph->height)
            target->BlendBitmap(penX + glyph->originX, y + baseline - glyph->originY,
                                glyph->Coverage(), glyph->width, glyph->height, palette);
    };

    for (int i = 0; i < len;) {
        RunChar c = CharAt(text, i, len);
        // i is advanced before the soft-hyphen test, so `i < len` means the soft hyphen is not the
        // last character. A soft hyphen that ends the run is drawn like any other character.
        i += c.units;
        // A soft hyphen inside the run is invisible and takes no room.
        if (c.codePoint == kSoftHyphen && i < len) continue;
        int advance = hooks.MeasureAdvance(c.codePoint, defChar);
        // Characters without a glyph leave a gap of only the letter spacing and do not become the
        // left side of a kerning pair.
        if (advance < 0) {
            x += letterSpacing;
            continue;
        }
        int kern = 0;
        if (kerning && hasPrevious) kern = hooks.KerningBetween(previous, c.codePoint);
        previous = c.codePoint;
        hasPrevious = true;
        drawGlyph(c.codePoint, x + kern);
        x += advance + kern + letterSpacing;
    }
    // The added hyphen is measured and drawn as a soft hyphen with '-' as the default character.
    // It goes after the last character's letter spacing and adds none of its own, so x ends where
    // the decoration lines end.
    if (addHyphen == KsAddHyphen::Yes) {
        int advance = hooks.MeasureAdvance(kSoftHyphen, u'-');
        if (advance >= 0) {
            const KsGlyphEntry* glyph = font.getGlyph(kSoftHyphen, u'-');
            if (glyph && glyph->width && glyph->height)
                target->BlendBitmap(x + glyph->originX, y + baseline - glyph->originY,
                                    glyph->Coverage(), glyph->width, glyph->height, palette);
            x += advance;
        }
    }

    if (!(decorationFlags & (KS_DECORATION_UNDERLINE | KS_DECORATION_OVERLINE |
                             KS_DECORATION_LINE_THROUGH | KS_DECORATION_BLINK)))
        return;
    const int size = font.getSize();
    // Example: a 30-pixel font gets 1-pixel lines, a 31-pixel font 2-pixel lines.
    const int thickness = size < 31 ? 1 : 2;
    const uint32_t color = target->GetTextColor();
    // Blink is drawn as an underline, one line thickness below the baseline.
    if (decorationFlags & (KS_DECORATION_UNDERLINE | KS_DECORATION_BLINK)) {
        int top = y + baseline + thickness;
        target->FillRect(startX, top, x, top + thickness, color);
    }
    if (decorationFlags & KS_DECORATION_OVERLINE) {
        int top = y + thickness;
        target->FillRect(startX, top, x, top + thickness, color);
    }
    if (decorationFlags & KS_DECORATION_LINE_THROUGH) {
        // Emboldened centres the strike on half the line height, 2 pixels thick above size 30 and
        // 1 pixel otherwise. Regular raises it two sevenths of the size above the baseline; for
        // example, size 21 and baseline 17 give a top 11 pixels below y.
        if (style == KsDecorationStyle::Emboldened) {
            int top = y + height / 2 - (size > 30 ? 1 : 0);
            target->FillRect(startX, top, x, y + height / 2 + 1, color);
        } else {
            int top = y + baseline - (2 * size) / 7;
            target->FillRect(startX, top, x, top + thickness, color);
        }
    }
}
