/*
 * Collects a book's @font-face rules into a font list, then hands the list to its document.
 */
#include "engine/load/BookFonts.h"

#include "engine/css/CssFontFaceScanner.h"
#include "engine/dom/ldomDocument.h"

void AddFontFaceRules(const string8& css, const string16& folder, KsEmbeddedFontList& fonts) {
    for (const CssFontFaceRule& rule : ScanFontFaceRules(css, folder))
        fonts.add(rule.url, rule.family, rule.bold, rule.italic);
}

void RegisterBookFonts(ldomDocument& document, const KsEmbeddedFontList& fonts) {
    if (fonts.length() == 0) return;
    // Assignment replaces the document's list rather than adding to it, and registration follows.
    document.getEmbeddedFontList() = fonts;
    document.registerEmbeddedFonts();
}
