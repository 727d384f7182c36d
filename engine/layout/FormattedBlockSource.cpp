/*
 * Supplies a final block's lines for carets and hit testing from the same cached formatted text
 * that drawing uses, with line positions moved from the content box to the block's rectangle.
 */
#include "engine/layout/FormattedBlockSource.h"

#include <algorithm>

#include "engine/dom/ldomDocument.h"
#include "engine/layout/BlockBox.h"
#include "engine/layout/FormattedTextBlockText.h"
#include "engine/layout/FormattedTextCache.h"

bool FormattedBlockSource::formatBlock(ldomNode* finalBlock, int width, ldomBlockText& out) {
    // out is reset first, so a false result always leaves an empty block text.
    out = ldomBlockText();
    if (!finalBlock || !finalBlock->isElement()) return false;
    ldomDocument* document = finalBlock->getDocument();
    if (!document) return false;
    const BlockPaddings paddings = PaddingsOf(document->styles(), finalBlock, width);
    const FormattedText* text =
        buildFormattedText(finalBlock, std::max(width - paddings.left - paddings.right, 0));
    if (!text) return false;
    FillBlockText(*text, out);
    // Example: with left padding 8 and top padding 4, a line at (0, 20) in the text becomes (8,
    // 24).
    for (ldomBlockTextLine& line : out.lines) {
        line.x += paddings.left;
        line.y += paddings.top;
    }
    return true;
}
