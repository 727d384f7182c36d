/*
 * Resolves an element's paddings to pixels, and decides which render methods are laid out as
 * formatted text rather than as nested blocks.
 */
#include "engine/layout/BlockBox.h"

#include <algorithm>

#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomNode.h"
#include "engine/layout/CssLength.h"

BlockPaddings PaddingsOf(const ldomDocumentStyles& styles, const ldomNode* element, int width) {
    BlockPaddings paddings;
    KsRef<CssStyleRecord> style = styles.getStyle(element);
    // Without a computed style, all paddings stay 0.
    if (!style) return paddings;
    KsRef<KsFont> font = styles.getFont(element);
    if (!font) font = styles.defaultFont();
    // The element's font falls back to the default font, and the default size falls back to 16
    // pixels when there is no default font. A negative width counts as 0 for percentages.
    const int defaultPx = styles.defaultFont() ? styles.defaultFont()->getSize() : 16;
    const CssLengthBase base{std::max(width, 0), font ? font->getSize() : defaultPx, defaultPx};
    paddings.left = std::max(LengthToPx(style->paddingLeft, base), 0);
    paddings.right = std::max(LengthToPx(style->paddingRight, base), 0);
    paddings.top = std::max(LengthToPx(style->paddingTop, base), 0);
    paddings.bottom = std::max(LengthToPx(style->paddingBottom, base), 0);
    return paddings;
}

bool CellHasBlockContent(const ldomNode* cell) {
    for (int i = 0; i < cell->childCount(); ++i) {
        const ldomNode* child = cell->childAt(i);
        // Text nodes and null children are ignored. An element counts as a block when its render
        // method is anything but Inline, RunIn or Invisible, so a cell with only inline children
        // is formatted as text.
        if (!child || !child->isElement()) continue;
        const RenderMethod m = child->renderMethod();
        if (m != RenderMethod::Inline && m != RenderMethod::RunIn && m != RenderMethod::Invisible)
            return true;
    }
    return false;
}

bool IsLaidOutAsText(const ldomNode* element) {
    switch (element->renderMethod()) {
        case RenderMethod::Final:
        case RenderMethod::ListItem:
        case RenderMethod::TableCaption:
            return true;
        case RenderMethod::TableCell:
            return !CellHasBlockContent(element);
        default:
            return false;
    }
}
