// Random text, widths, font sizes and flags through the paragraph formatter and its drawing:
// nothing may crash, hang or leak, and the lines must stay consistent (each below the last, the
// heights adding up, every word inside its item). Widths of 0 and below, empty text and one huge
// word are all fair input.
//
// Input: 8 header bytes, then items. Header: width (int16, little-endian), font size, flags of
// the first item (low and high byte), space condensing percent, options (bit 0 floating
// punctuation, bit 1 hyphenation, bit 2 draw into a gray buffer, bit 3 clip glyphs), page height.
// Each item: a control byte (bits 0-2 alignment, bit 3 image, bits 4-5 font, bit 6 superscript,
// bit 7 subscript), a length byte, then that many UTF-16 units (little-endian) of text, or for
// an image its width and height bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/graphics/KsColorDrawBuf.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/graphics/KsGrayDrawBuf.h"
#include "engine/layout/FormattedText.h"
#include "engine/layout/HyphDictionaries.h"
#include "fuzz/FuzzFonts.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckLines(const FormattedText& text) {
    int y = 0;
    for (int i = 0; i < text.GetLineCount(); ++i) {
        const FormattedLine& line = text.GetLine(i);
        Check(line.y == y);
        y += line.height;
        for (const FormattedWord& word : line.words) {
            Check(int(word.srcIndex) < text.GetSourceCount());
            const SourceLine& item = text.GetSource(int(word.srcIndex));
            Check(word.isImage() == item.isImage());
            if (!word.isImage()) Check(word.offset + word.length <= item.length);
            Check(word.minWidth <= word.width);
        }
    }
    Check(text.GetHeight() == y);
}

KsRef<KsFont> FontFor(int index, int size) {
    static const char* const kFaces[] = {"DejaVu Serif", "DejaVu Sans", "Liberation Serif",
                                         "DejaVu Sans Mono"};
    return GetFontManager()->GetFont(size, index == 2 ? 700 : 400, index == 2, 0,
                                     string8(kFaces[index & 3]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    if (!InstallShippedFonts({"DejaVuSerif.ttf", "DejaVuSans.ttf", "LiberationSerif-BoldItalic.ttf",
                              "DejaVuSansMono.ttf"}))
        return 0;
    const int width = int16_t(data[0] | (data[1] << 8));
    const int fontSize = 6 + data[2] % 90;
    const uint32_t firstFlags = uint32_t(data[3]) | (uint32_t(data[4]) << 8) | SRC_OWN_TEXT;
    const int options = data[6];
    const int pageHeight = data[7] * 4;
    SetFloatingPunctuation(options & 1);
    (void)SelectHyphenation(options & 2, string8("en"), string8());

    FormattedText text(width);
    text.setMinSpaceCondensingPercent(data[5]);
    HighlightOptions highlight;
    highlight.mode = (options >> 6) % 3;
    text.setHighlightOptions(highlight);
    size_t at = 8;
    std::vector<unit16> units;
    bool first = true;
    while (at + 2 <= size && text.GetSourceCount() < 64) {
        const uint8_t control = data[at];
        const int length = data[at + 1];
        at += 2;
        uint32_t flags =
            first ? firstFlags : (control & SRC_ALIGN_MASK) | SRC_OWN_TEXT | SRC_HYPHENATE;
        if (control & 0x40) flags |= SRC_VALIGN_SUPER;
        if (control & 0x80) flags |= SRC_VALIGN_SUB;
        first = false;
        if (control & 0x08) {
            const int imageWidth = at < size ? data[at] * 8 : 0;
            const int imageHeight = at + 1 < size ? data[at + 1] * 8 : 0;
            at += 2;
            text.addInlineObject(imageWidth, imageHeight, flags, length, 0, nullptr, 0);
            continue;
        }
        units.clear();
        for (int k = 0; k < length && at + 1 < size; ++k, at += 2)
            units.push_back(unit16(data[at] | (data[at + 1] << 8)));
        // One huge word: the item repeated without a break.
        if (length == 255) {
            const std::vector<unit16> word(units);
            for (int k = 0; k < 200 && !word.empty(); ++k)
                units.insert(units.end(), word.begin(), word.end());
        }
        if (units.empty()) continue;
        KsRef<KsFont> font = FontFor((control >> 4) & 3, fontSize);
        text.addTextRun(font, units.data(), int(units.size()), 0x000000,
                        (control & 1) ? 0xFFF0C0 : kNoColor, flags, int(control) * 3 % 40,
                        int8_t(control) - 20, nullptr, 0, int(length % 7) - 1);
    }
    text.Format(width, pageHeight);
    CheckLines(text);

    const ldomMarkedRangeList marks{{{5, 0}, {60, 40}, MARK_COMMENT | MARK_CORRECTION}};
    if (options & 4) {
        KsGrayDrawBuf buffer(200, 120, (options & 0x30) == 0x30 ? 1 : 2);
        buffer.SetClipGlyphs(options & 8);
        text.Draw(&buffer, -int(data[2] % 16), -int(data[5] % 32), &marks, &marks);
    } else {
        KsColorDrawBuf buffer(200, 120, (options & 0x10) ? 16 : 32);
        buffer.SetClipGlyphs(options & 8);
        const KsRect clip{10, 10, 190, 100};
        if (options & 0x20) buffer.SetClipRect(&clip);
        text.Draw(&buffer, 3, -int(data[5] % 32), &marks, &marks);
    }
    (void)SelectHyphenation(false, string8(), string8());
    SetFloatingPunctuation(false);
    return 0;
}
