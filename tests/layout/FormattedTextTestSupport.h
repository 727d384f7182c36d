/*
 * Shared helpers for the formatter tests. TestFonts opens a ScopedFontManager over four shipped
 * font files and fetches four fonts at fixed sizes, and tests check loaded() before using them.
 * AddText converts UTF-8 to UTF-16 and adds a black run with no background, its own copy of the
 * text and default spacing. kAlice and LongParagraph supply sample text.
 */
#pragma once

#include <string>

#include "engine/core/StringConvert.h"
#include "engine/layout/FormattedText.h"
#include "tests/support/FontTestSupport.h"

// Fonts and texts of the formatter's tests: the shipped fonts at fixed sizes.
struct TestFonts {
    // manager is declared before the fonts, so it is built before they are fetched in the body.
    TestFonts()
        : manager({"DejaVuSerif.ttf", "DejaVuSans.ttf", "DejaVuSansMono.ttf",
                   "LiberationSerif-Italic.ttf"}) {
        serif = manager->GetFont(20, 400, false, KS_FONT_FAMILY_SERIF, string8("DejaVu Serif"));
        small = manager->GetFont(13, 400, false, KS_FONT_FAMILY_SERIF, string8("DejaVu Serif"));
        mono =
            manager->GetFont(16, 400, false, KS_FONT_FAMILY_MONOSPACE, string8("DejaVu Sans Mono"));
        italic = manager->GetFont(20, 400, true, KS_FONT_FAMILY_SERIF, string8("Liberation Serif"));
    }
    // Returns false if any of the four fonts is null.
    bool loaded() const { return serif && small && mono && italic; }

    ScopedFontManager manager;
    KsRef<KsFont> serif, small, mono, italic;
};

inline constexpr const char* kAlice =
    "Alice was beginning to get very tired of sitting by her sister on the bank, and of having "
    "nothing to do: once or twice she had peeped into the book her sister was reading, but it "
    "had no pictures or conversations in it, \u201Cand what is the use of a book,\u201D thought "
    "Alice \u201Cwithout pictures or conversations?\u201D";

// A text item of UTF-8 text, black, with its own copy of the text.
inline void AddText(FormattedText& text, const KsRef<KsFont>& font, const std::string& utf8,
                    uint32_t flags, int margin = 0, int lineSpacing = 16) {
    // The converted units are local, so SRC_OWN_TEXT is always added and the item keeps its own
    // copy of the text.
    const string16 units = Utf8ToString16(utf8.c_str(), utf8.size());
    text.addTextRun(font, units.CStr(), units.Length(), 0x000000, kNoColor, flags | SRC_OWN_TEXT,
                    lineSpacing, margin, nullptr, 0, 0);
}

// Sentences of the first paragraph repeated to `length` characters.
inline std::string LongParagraph(size_t length) {
    std::string text;
    while (text.size() < length)
        text += "Alice was beginning to get very tired of sitting by her sister on the bank. ";
    // Cutting to length can stop in the middle of a word, so the result is exactly length
    // characters.
    text.resize(length);
    return text;
}
