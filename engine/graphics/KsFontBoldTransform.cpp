/*
 * Wraps another font and reports it one or two pixels wider, and above 36 pixels one pixel taller,
 * so that text set in it looks bolder. Metric calls forward to the wrapped font and add
 * extraWidth_ or extraHeight_. Measuring goes through the shared measure helpers with this class's
 * own advances, so measured and drawn widths agree. getGlyph dilates each wrapped glyph's coverage
 * and keeps the result in its own glyph list, which the mode setters empty after passing the
 * change on.
 */
#include "engine/graphics/KsFontBoldTransform.h"

#include <algorithm>
#include <cstring>

// The initializers read base_ after it has been moved in, which works only because base_ is
// declared before the fields that use it. Example: size 24 gives 1 extra width and 0 extra height,
// and size 40 gives 2 and 1.
KsFontBoldTransform::KsFontBoldTransform(KsRef<KsFont> base, KsRef<KsGlyphCache> glyphCache)
    : base_(std::move(base)),
      extraWidth_(base_->getSize() <= 36 ? 1 : 2),
      extraHeight_(base_->getSize() <= 36 ? 0 : 1),
      size_(base_->getSize()),
      height_(base_->getHeight()),
      baseline_(base_->getBaseline()),
      glyphs_(std::move(glyphCache)) {}

int KsFontBoldTransform::getWeight() const {
    // Example: a weight of 400 becomes 600, and 800 is capped at 900.
    return std::min(base_->getWeight() + 200, 900);
}

int KsFontBoldTransform::getHyphenWidth() {
    // Computed on the first call and kept from then on; -1 marks it as not yet known.
    if (hyphenWidth_ < 0) hyphenWidth_ = base_->getHyphenWidth() + extraWidth_;
    return hyphenWidth_;
}

int KsFontBoldTransform::getHangingPunctWidth() {
    return base_->getHangingPunctWidth() + extraWidth_;
}

bool KsFontBoldTransform::getGlyphInfo(uint32_t ch, KsGlyphInfo* info, uint32_t defChar) {
    if (!base_->getGlyphInfo(ch, info, defChar)) return false;
    // An empty black box, such as a space's, stays empty, and only its advance widens.
    if (info->blackBoxX != 0) info->blackBoxX += extraWidth_;
    info->blackBoxY += extraHeight_;
    info->width += extraWidth_;
    return true;
}

int KsFontBoldTransform::getCharWidth(uint32_t ch, uint32_t defChar) {
    return base_->getCharWidth(ch, defChar) + extraWidth_;
}

int KsFontBoldTransform::MeasureAdvance(uint32_t ch, unit16 defChar) {
    return getCharWidth(ch, defChar);
}

int KsFontBoldTransform::measureText(const unit16* text, int len, uint16_t* widths, uint8_t* flags,
                                     int maxWidth, unit16 defChar, int letterSpacing) {
    if (isNull()) return 0;
    // Measured with the wider advances themselves, so the count of fitting characters is right.
    return MeasureTextWith(*this, text, len, widths, flags, maxWidth, defChar, letterSpacing);
}

void KsFontBoldTransform::measureRun(const unit16* text, int len, int32_t* widths, uint8_t* flags,
                                     int32_t startTotal, unit16 defChar, int letterSpacing) {
    MeasureRunWith(*this, text, len, widths, flags, startTotal, defChar, letterSpacing);
}

const KsGlyphEntry* KsFontBoldTransform::getGlyph(uint32_t ch, uint32_t defChar) {
    // Glyphs are keyed by character alone, so the defChar of a later call does not change a hit.
    if (const KsGlyphEntry* hit = glyphs_.Find(ch)) return hit;
    const KsGlyphEntry* glyph = base_->getGlyph(ch, defChar);
    if (!glyph) return nullptr;
    // Copy everything out of the wrapped glyph before adding ours: adding may evict it.
    KsRenderedGlyph bold;
    bold.originX = glyph->originX;
    bold.originY = glyph->originY;
    bold.advance = glyph->advance + extraWidth_;
    const int w = glyph->width, h = glyph->height;
    if (w > 0 && h > 0) {
        // Example: a 3x5 glyph with extras 1 and 0 becomes 4x5. Output column 3 takes source
        // column 2 only, and column 0 takes source column 0 only.
        const int outW = w + extraWidth_, outH = h + extraHeight_;
        bold.width = outW;
        bold.height = outH;
        bold.coverage = std::make_unique<uint8_t[]>(size_t(outW) * outH);
        const uint8_t* src = glyph->Coverage();
        // Each output pixel is the darkest of the source pixels in the block ending at it.
        for (int y = 0; y < outH; ++y) {
            for (int x = 0; x < outW; ++x) {
                uint8_t darkest = 0;
                // The ranges are clipped to the source, so rows and columns past its edge read
                // nothing beyond h - 1 or w - 1.
                for (int sy = std::max(0, y - extraHeight_); sy <= std::min(y, h - 1); ++sy)
                    for (int sx = std::max(0, x - extraWidth_); sx <= std::min(x, w - 1); ++sx)
                        darkest = std::max(darkest, src[size_t(sy) * w + sx]);
                bold.coverage[size_t(y) * outW + x] = darkest;
            }
        }
    }
    // A glyph with no coverage (zero width or height) is stored with only its origin and its
    // widened advance.
    return glyphs_.Add(MakeGlyphEntry(ch, bold));
}

void KsFontBoldTransform::setBitmapMode(bool monochrome) {
    base_->setBitmapMode(monochrome);
    // The wrapped glyphs change with the mode, so the dilated copies made from them are dropped.
    glyphs_.Clear();
}

void KsFontBoldTransform::setHintingMode(int mode) {
    base_->setHintingMode(mode);
    glyphs_.Clear();
}

void KsFontBoldTransform::DrawTextRun(KsGlyphTarget* target, int x, int y, const unit16* text,
                                      int len, unit16 defChar, const uint32_t* palette,
                                      KsAddHyphen addHyphen, uint32_t decorationFlags,
                                      int letterSpacing) {
    DrawTextRunWith(*this, *this, target, x, y, text, len, defChar, palette, addHyphen,
                    decorationFlags, letterSpacing, KsDecorationStyle::Emboldened);
}
