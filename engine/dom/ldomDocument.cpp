/*
 * Ties the document to its style side, layout data and book fonts. A display comes from the style
 * side's computed value when there is one, else from the element type's default. Destroying a node
 * notifies the style side and drops all layout data, and fonts are registered with the font
 * manager under this document's slot.
 */
#include "engine/dom/ldomDocument.h"

#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/graphics/KsFontManager.h"

ldomDocument::ldomDocument() = default;

ldomDocument::~ldomDocument() {
    // The style side holds references into the node store: it goes before the nodes.
    styleSide_.reset();
}

CssDisplay ldomDocument::nodeDisplay(const ldomNode* element) const {
    // A null node or a text node has no display of its own, so it reports Inherit.
    if (!element || !element->isElement()) return CssDisplay::Inherit;
    CssDisplay computed;
    if (styleSide_ && styleSide_->computedDisplay(element, computed)) return computed;
    const ldomElementProps* props = getElementTypePtr(element->nameId());
    return props ? props->display : CssDisplay::Inherit;
}

int ldomDocument::cachedStyleCount() const {
    return styleSide_ ? styleSide_->styleCount() : 0;
}

int ldomDocument::cachedFontCount() const {
    return styleSide_ ? styleSide_->fontCount() : 0;
}

void ldomDocument::onNodeDestroyed(ldomNode& node) {
    if (styleSide_) styleSide_->onNodeDestroyed(node);
    // Formatted paragraphs point at their nodes.
    layoutData_.reset();
}

void ldomDocument::registerEmbeddedFonts() {
    KsFontManager* fonts = GetFontManager();
    // Without a font manager no font is registered and nothing is logged.
    if (!fonts) return;
    for (const KsEmbeddedFont& font : embeddedFonts_) {
        if (!fonts->RegisterDocumentFont(docSlot(), getContainer(), font.url, font.face, font.bold,
                                         font.italic))
            LogError("Failed to register document font face: %s file: %s", font.face.CStr(),
                     String16ToUtf8(font.url).CStr());
    }
}
