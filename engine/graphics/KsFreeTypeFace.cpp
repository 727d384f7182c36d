/*
 * Wraps one FreeType face at one pixel size and serves metrics, widths, kerning and rendered
 * coverage glyphs from it. loadFace opens the face from a file or a memory buffer, sets the size,
 * and derives height, baseline, weight and style; the glyph, width and measuring calls give empty
 * results without a loaded face. A character the face lacks is looked up once through the font
 * manager's GetFontForChar, the answer is remembered, and that lending font's metrics and glyphs
 * are used. A visible character that no face has becomes the missing-glyph box when a default
 * character is asked for. Advances are cached in byte pages for the basic plane and in a map above
 * it, rendered glyphs go in the glyph list, and mode changes empty both.
 */
#include "engine/graphics/KsFreeTypeFace.h"

#include <algorithm>
#include <cstring>

#include FT_BITMAP_H
#include FT_OUTLINE_H

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/graphics/FontReplacementChars.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/graphics/MissingGlyphBox.h"

namespace {

// Upper bound for any pixel metric read from the font.
constexpr int kMaxMetric = 32767;

int FloorPixels(FT_Pos value) {
    // 26.6 fixed point, rounded down; clamped so that hostile metrics cannot overflow later sums.
    FT_Pos pixels = value >= 0 ? value / 64 : -((-value + 63) / 64);
    return static_cast<int>(std::clamp<FT_Pos>(pixels, -kMaxMetric, kMaxMetric));
}

bool EndsWithIgnoringCase(const string8& text, const char* suffix) {
    string8 lower(text);
    lower.ToLower();
    return lower.EndsWith(suffix);
}

}  // namespace

KsFreeTypeFace::KsFreeTypeFace(KsRef<KsFreeTypeLibrary> library, KsRef<KsGlyphCache> glyphCache,
                               const string8& fileName, int family)
    : library_(std::move(library)),
      fileName_(fileName),
      family_(family),
      glyphs_(std::move(glyphCache)) {}

KsFreeTypeFace::~KsFreeTypeFace() {
    // Releases the FreeType face and the buffer it reads from.
    Clear();
}

void KsFreeTypeFace::Clear() {
    glyphs_.Clear();
    clearWidthCache();
    lenderOf_.clear();
    lenders_.clear();
    if (face_) {
        FT_Done_Face(face_);
        face_ = nullptr;
    }
    // The face is freed before the buffer is dropped, because a memory face reads from its buffer
    // until FT_Done_Face.
    buffer_ = nullptr;
}

bool KsFreeTypeFace::loadFace(const KsFaceLoadParams& params) {
    // Any previously loaded face is dropped first, so a failed load leaves the object with no
    // face.
    Clear();
    if (!library_) return false;
    FT_Error error;
    if (params.buffer) {
        error =
            FT_New_Memory_Face(library_->Handle(), params.buffer->Data(),
                               static_cast<FT_Long>(params.buffer->Size()), params.index, &face_);
        if (error) LogError("FT_New_Memory_Face returned error %d", error);
    } else {
        error = FT_New_Face(library_->Handle(), params.path.CStr(), params.index, &face_);
        if (error) LogError("FT_New_Face returned error %d", error);
    }
    if (error) {
        // Reset so that later calls see no face.
        face_ = nullptr;
        return false;
    }
    // Kept so that the memory the face reads from lives as long as the face.
    buffer_ = params.buffer;
    if (!params.buffer &&
        (EndsWithIgnoringCase(params.path, ".pfb") || EndsWithIgnoringCase(params.path, ".pfa"))) {
        // Type 1 fonts keep their metrics (kerning) in a side file.
        string8 base = params.path.Substr(0, params.path.Length() - 4);
        string8 afm = base + ".afm";
        if (FT_Attach_File(face_, afm.CStr()) != 0) {
            string8 pfm = base + ".pfm";
            (void)FT_Attach_File(face_, pfm.CStr());
        }
    }
    LogDebug("Loaded font %s [%d]: faceName=%s, ", fileName_.CStr(), params.index,
             face_->family_name ? face_->family_name : "");

    size_ = params.size;
    error = FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(params.size));
    if (error) {
        LogError("FT_Set_Pixel_Sizes returned error %d", error);
        Clear();
        return false;
    }
    const FT_Size_Metrics& metrics = face_->size->metrics;
    height_ = FloorPixels(metrics.height);
    // The descender is negative, so this is the distance from the line's top to the baseline.
    // Example: a 20-pixel line with a 4-pixel descender puts the baseline at 16.
    baseline_ = FloorPixels(metrics.height + metrics.descender);
    // A broken font must still give a line that holds its baseline.
    if (height_ < 1) height_ = std::max(1, FloorPixels(metrics.ascender - metrics.descender));
    if (height_ < 1) height_ = params.size;
    // Keeps the baseline inside the line even when the metrics disagree.
    baseline_ = std::clamp(baseline_, 0, height_);
    // Only the face's bold flag is read, so the weight is either 700 or 400.
    weight_ = (face_->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    italic_ = (face_->style_flags & FT_STYLE_FLAG_ITALIC) ? 1 : 0;
    if (params.syntheticItalic && italic_ == 0) {
        FT_Matrix shear;
        shear.xx = 0x10000;
        // Shifts x by 0.3 of y in 16.16 fixed point, slanting upright glyphs; faces that are
        // already italic are left alone.
        shear.xy = static_cast<FT_Fixed>(0.3 * 0x10000);
        shear.yx = 0;
        shear.yy = 0x10000;
        FT_Set_Transform(face_, &shear, nullptr);
        italic_ = 1;
    }
    bitmapMode_ = params.bitmapMode;
    hintingMode_ = params.hintingMode;
    return true;
}

void KsFreeTypeFace::clearWidthCache() {
    for (auto& page : widthPages_)
        page.reset();
    wideWidths_.clear();
    // -1 marks the cached hyphen and punctuation widths as unknown.
    hyphenWidth_ = -1;
    hangingPunctWidth_ = -1;
}

// Forgets the lenders and every cached width and glyph, so no glyph or width that came from a
// lender is kept.
void KsFreeTypeFace::resetFallback() {
    lenderOf_.clear();
    lenders_.clear();
    glyphs_.Clear();
    clearWidthCache();
}

void KsFreeTypeFace::setBitmapMode(bool monochrome) {
    // An unchanged mode keeps the caches.
    if (monochrome == bitmapMode_) return;
    bitmapMode_ = monochrome;
    glyphs_.Clear();
    clearWidthCache();
}

void KsFreeTypeFace::setHintingMode(int mode) {
    if (mode == hintingMode_) return;
    hintingMode_ = mode;
    glyphs_.Clear();
    clearWidthCache();
}

FT_Int32 KsFreeTypeFace::loadFlags() const {
    FT_Int32 flags = FT_LOAD_DEFAULT;
    switch (hintingMode_) {
        case 0:
            // Mode 0 turns all hinting off, mode 1 keeps only the font's own hinting, and any
            // other value forces the auto-hinter.
            flags |= FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT;
            break;
        case 1:
            flags |= FT_LOAD_NO_AUTOHINT;
            break;
        default:
            flags |= FT_LOAD_FORCE_AUTOHINT;
            break;
    }
    // Monochrome mode both hints for and loads one-bit glyphs.
    flags |= bitmapMode_ ? (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) : FT_LOAD_TARGET_NORMAL;
    return flags;
}

FT_UInt KsFreeTypeFace::glyphIndexOf(uint32_t ch) const {
    if (!face_) return 0;
    // A tab is looked up as a space.
    if (ch == '\t') ch = ' ';
    FT_UInt index = FT_Get_Char_Index(face_, ch);
    if (index == 0) {
        // A character the face lacks may still map through its replacement character; 0 means
        // neither is present.
        uint32_t replacement = GetReplacementChar(ch);
        if (replacement) index = FT_Get_Char_Index(face_, replacement);
    }
    return index;
}

KsFont* KsFreeTypeFace::lenderFor(uint32_t ch) {
    // With looksFurther_ off or no face loaded, nothing is lent and nothing is remembered.
    if (!looksFurther_ || !face_) return nullptr;
    auto known = lenderOf_.find(ch);
    // A remembered null means the lookup already failed for this character, and it is not
    // repeated.
    if (known != lenderOf_.end()) return known->second;
    KsFont* lender = nullptr;
    if (KsFontManager* manager = GetFontManager()) {
        KsRef<KsFont> font =
            manager->GetFontForChar(ch, size_, weight_, italic_ != 0, family_, language_);
        // The lender has the glyph of its own, so it never asks this face back.
        if (font && font.Get() != this) {
            lender = font.Get();
            // lenders_ holds one reference per distinct lender, which keeps the fonts behind
            // lenderOf_'s raw pointers referenced after this local KsRef goes away.
            if (std::find(lenders_.begin(), lenders_.end(), font) == lenders_.end())
                lenders_.push_back(font);
        }
    }
    // The whole map is dropped once it is full rather than evicting one entry, and lenders_ is
    // kept.
    if (lenderOf_.size() >= kMaxFallbackChoices) lenderOf_.clear();
    lenderOf_[ch] = lender;
    return lender;
}

KsFont* KsFreeTypeFace::fontForChar(uint32_t ch) {
    // Gives this face for its own glyph, else the lender, else null.
    if (glyphIndexOf(ch) != 0) return this;
    return lenderFor(ch);
}

const KsGlyphEntry* KsFreeTypeFace::missingBox() {
    // Kept under a key no character has.
    constexpr uint32_t kMissingBoxKey = 0xFFFFFFFFu;
    if (const KsGlyphEntry* hit = glyphs_.Find(kMissingBoxKey)) return hit;
    // Built at this face's size and kept like any other glyph.
    return glyphs_.Add(MakeGlyphEntry(kMissingBoxKey, MakeMissingGlyphBox(size_)));
}

bool KsFreeTypeFace::readMetrics(FT_GlyphSlot slot, KsGlyphInfo* info) {
    const FT_Glyph_Metrics& m = slot->metrics;
    // Negative sizes and advances are clamped to 0, while bearings may stay negative.
    info->blackBoxX = std::max(0, FloorPixels(m.width));
    info->blackBoxY = std::max(0, FloorPixels(m.height));
    info->originX = FloorPixels(m.horiBearingX);
    info->originY = FloorPixels(m.horiBearingY);
    info->width = std::max(0, FloorPixels(m.horiAdvance));
    return true;
}

bool KsFreeTypeFace::getGlyphInfo(uint32_t ch, KsGlyphInfo* info, uint32_t defChar) {
    if (!face_ || !info) return false;
    FT_UInt index = glyphIndexOf(ch);
    if (index == 0) {
        KsFont* lender = lenderFor(ch);
        // The lender is asked with no default character, so it never substitutes its own box.
        if (lender && lender->getGlyphInfo(ch, info, 0)) return true;
        // With a default character asked for, a visible character no face has is the box.
        if (!defChar || !DrawsAsMissingBox(ch)) return false;
        // Only the box's metrics are needed here, so no bitmap is made.
        const KsRenderedGlyph box = MakeMissingGlyphBox(size_, KsBoxBitmap::No);
        info->blackBoxX = box.width;
        info->blackBoxY = box.height;
        info->originX = box.originX;
        info->originY = box.originY;
        info->width = box.advance;
        return true;
    }
    if (FT_Load_Glyph(face_, index, loadFlags()) != 0) return false;
    return readMetrics(face_->glyph, info);
}

int KsFreeTypeFace::MeasureAdvance(uint32_t ch, unit16 defChar) {
    uint8_t* slot = nullptr;
    // Basic-plane characters use byte pages allocated on first use and filled with kUnknownWidth;
    // other characters use a capped map.
    if (ch < 0x10000) {
        std::unique_ptr<uint8_t[]>& page = widthPages_[ch / kWidthPageSize];
        if (!page) {
            page = std::make_unique<uint8_t[]>(kWidthPageSize);
            std::memset(page.get(), kUnknownWidth, kWidthPageSize);
        }
        slot = &page[ch % kWidthPageSize];
        if (*slot != kUnknownWidth) return *slot;
    } else {
        auto it = wideWidths_.find(ch);
        if (it != wideWidths_.end()) return it->second;
    }
    // Only the character's own glyph (here or in the face it is borrowed from) is stored under
    // it: the box's width applies only where a default character was asked for, and a run is
    // drawn exactly as wide as it measured.
    KsGlyphInfo info;
    // No default character is passed on, so a box width is never cached.
    bool own = glyphIndexOf(ch) != 0 && getGlyphInfo(ch, &info, 0);
    if (!own) {
        KsFont* lender = lenderFor(ch);
        own = lender && lender->getGlyphInfo(ch, &info, 0);
    }
    if (!own) {
        // The box width is returned without being stored; -1 means the character has no width
        // anywhere.
        if (defChar && DrawsAsMissingBox(ch))
            return MakeMissingGlyphBox(size_, KsBoxBitmap::No).advance;
        return -1;
    }
    // A width that would read as "not known" is measured again next time rather than stored.
    if (info.width < kUnknownWidth) {
        // Without a page slot, that is above the basic plane, the width is stored only while the
        // map is below kMaxWideWidthEntries.
        if (slot)
            *slot = static_cast<uint8_t>(info.width);
        else if (wideWidths_.size() < kMaxWideWidthEntries)
            wideWidths_[ch] = static_cast<uint8_t>(info.width);
    }
    return info.width;
}

int KsFreeTypeFace::getCharWidth(uint32_t ch, uint32_t defChar) {
    int advance = MeasureAdvance(ch, static_cast<unit16>(defChar));
    // A character with no width counts as 0.
    return advance < 0 ? 0 : advance;
}

int KsFreeTypeFace::getHyphenWidth() {
    // '-' only serves as a nonzero default character here; MeasureAdvance does not measure it in
    // place of the soft hyphen.
    if (hyphenWidth_ < 0) hyphenWidth_ = getCharWidth(kSoftHyphen, u'-');
    return hyphenWidth_;
}

int KsFreeTypeFace::getHangingPunctWidth() {
    if (hangingPunctWidth_ < 0) {
        int widest = 0;
        // Takes the widest of the soft hyphen and five punctuation marks. Each is measured without
        // a default, so a missing one counts 0, and the result is cached until the width cache is
        // cleared.
        for (uint32_t ch : {uint32_t(kSoftHyphen), uint32_t(','), uint32_t('.'), uint32_t('!'),
                            uint32_t(':'), uint32_t(';')})
            widest = std::max(widest, getCharWidth(ch, 0));
        hangingPunctWidth_ = widest;
    }
    return hangingPunctWidth_;
}

int KsFreeTypeFace::KerningBetween(uint32_t left, uint32_t right) {
    FT_UInt a = glyphIndexOf(left), b = glyphIndexOf(right);
    // Pairs across faces (a fallback glyph) have no kerning.
    if (a == 0 || b == 0) return 0;
    FT_Vector delta;
    if (FT_Get_Kerning(face_, a, b, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    // Only the x offset is used, rounded down to whole pixels.
    return FloorPixels(delta.x);
}

int KsFreeTypeFace::measureText(const unit16* text, int len, uint16_t* widths, uint8_t* flags,
                                int maxWidth, unit16 defChar, int letterSpacing) {
    if (!face_) return 0;
    return MeasureTextWith(*this, text, len, widths, flags, maxWidth, defChar, letterSpacing);
}

void KsFreeTypeFace::measureRun(const unit16* text, int len, int32_t* widths, uint8_t* flags,
                                int32_t startTotal, unit16 defChar, int letterSpacing) {
    if (!face_) {
        // Without a face every character has zero width: each entry repeats startTotal, and the
        // flags are still filled in.
        for (int i = 0; i < len; ++i) {
            widths[i] = startTotal;
            flags[i] = MeasureFlagsOf(text[i]);
        }
        return;
    }
    MeasureRunWith(*this, text, len, widths, flags, startTotal, defChar, letterSpacing);
}

bool KsFreeTypeFace::renderGlyph(FT_UInt index, KsRenderedGlyph& out) {
    // Returns false only when the glyph cannot be loaded. Every later failure returns true with
    // just the advance, so the caller still caches the glyph.
    if (FT_Load_Glyph(face_, index, loadFlags()) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    out.advance = std::max(0, FloorPixels(slot->metrics.horiAdvance));
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // A hostile font can describe an outline far larger than any page; such a glyph keeps
        // its advance but is not rendered.
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        // The control box is in 26.6 units, so dividing by 64 compares pixels.
        if ((box.xMax - box.xMin) / 64 > kMaxRenderedGlyphSide ||
            (box.yMax - box.yMin) / 64 > kMaxRenderedGlyphSide)
            return true;
    }
    // A bitmap-format glyph is already rendered.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
        FT_Render_Mode mode = bitmapMode_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
        // A failed render keeps the glyph as an advance only.
        if (FT_Render_Glyph(slot, mode) != 0) return true;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 || !bitmap.buffer) return true;
    if (bitmap.width > unsigned(kMaxRenderedGlyphSide) ||
        bitmap.rows > unsigned(kMaxRenderedGlyphSide))
        return true;
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    // Clamped like the other metrics.
    out.originX = std::clamp(slot->bitmap_left, -kMaxMetric, kMaxMetric);
    out.originY = std::clamp(slot->bitmap_top, -kMaxMetric, kMaxMetric);
    out.width = width;
    out.height = height;
    out.coverage = std::make_unique<uint8_t[]>(size_t(width) * height);
    uint8_t* dst = out.coverage.get();

    // The common 8-bit case is copied row by row, and only the row order needs care.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
        const int pitch = bitmap.pitch;
        // With an upward flow the top row is the last one in memory.
        const uint8_t* top =
            pitch < 0 ? bitmap.buffer - ptrdiff_t(pitch) * (height - 1) : bitmap.buffer;
        for (int y = 0; y < height; ++y)
            std::memcpy(dst + size_t(y) * width, top + ptrdiff_t(y) * pitch, size_t(width));
        return true;
    }
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    // Alignment 1 gives rows of exactly width bytes, one byte per pixel. A failure or a size
    // mismatch leaves the glyph with no coverage.
    if (FT_Bitmap_Convert(library_->Handle(), &bitmap, &converted, 1) != 0 ||
        converted.width != bitmap.width || converted.rows != bitmap.rows) {
        FT_Bitmap_Done(library_->Handle(), &converted);
        out.coverage.reset();
        out.width = out.height = 0;
        return true;
    }
    // Levels run from 0 to num_grays - 1 (a monochrome source gives 0 and 1).
    int levels = std::max<int>(converted.num_grays, 2) - 1;
    // A monochrome source counts as two levels whatever num_grays says.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) levels = 1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = converted.buffer + ptrdiff_t(y) * converted.pitch;
        for (int x = 0; x < width; ++x)
            dst[size_t(y) * width + x] =
                static_cast<uint8_t>(std::min(255, int(row[x]) * 255 / levels));
    }
    FT_Bitmap_Done(library_->Handle(), &converted);
    return true;
}

const KsGlyphEntry* KsFreeTypeFace::getGlyph(uint32_t ch, uint32_t defChar) {
    if (!face_) return nullptr;
    // Lookup is by character, so a hit ignores defChar.
    if (const KsGlyphEntry* hit = glyphs_.Find(ch)) return hit;
    FT_UInt index = glyphIndexOf(ch);
    if (index == 0) {
        if (KsFont* lender = lenderFor(ch)) {
            // A lender's glyph stays in the lender's own cache, not in this face's.
            if (const KsGlyphEntry* glyph = lender->getGlyph(ch, 0)) return glyph;
        }
        // A visible character that no face has becomes the shared box, but only when a default
        // character is asked for.
        if (defChar && DrawsAsMissingBox(ch)) return missingBox();
        return nullptr;
    }
    KsRenderedGlyph rendered;
    // A load failure is not cached, so it is tried again on the next call.
    if (!renderGlyph(index, rendered)) return nullptr;
    return glyphs_.Add(MakeGlyphEntry(ch, rendered));
}

void KsFreeTypeFace::DrawTextRun(KsGlyphTarget* target, int x, int y, const unit16* text, int len,
                                 unit16 defChar, const uint32_t* palette, KsAddHyphen addHyphen,
                                 uint32_t decorationFlags, int letterSpacing) {
    // Drawn with the Regular decoration style.
    DrawTextRunWith(*this, *this, target, x, y, text, len, defChar, palette, addHyphen,
                    decorationFlags, letterSpacing, KsDecorationStyle::Regular);
}
