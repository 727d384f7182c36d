/*
 * Draws a laid-out element tree into a KsDrawBuf by recursing over render rectangles. DrawDocument
 * sums the ancestors' rectangles to find where document (0, 0) lies in the band, and Draw then
 * walks the subtree, placing each element at its parent's position plus its own rect. Blocks
 * outside the band are skipped. Text blocks draw their cached FormattedText with the marks moved
 * into content coordinates. Other blocks recurse into their children before their table or cell
 * frame is drawn. The buffer's background colour is switched while a coloured element is drawn.
 */
#include "engine/layout/DrawDocument.h"

#include <algorithm>

#include "engine/core/Limits.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsDrawBuf.h"
#include "engine/layout/BlockBox.h"
#include "engine/layout/FormattedTextCache.h"

namespace {

constexpr uint32_t kLightEdge = 0xAAAAAA;
constexpr uint32_t kDarkEdge = 0x555555;

// Shared by the whole recursion: the target buffer, the band's placement (x0, y0) and size (dx,
// dy), the document origin, and the marks as given in document coordinates.
struct DrawState {
    KsDrawBuf& buffer;
    int x0, y0, dx, dy;
    // Where document (0, 0) lies relative to the band.
    int64_t originX, originY;
    const ldomMarkedRangeList* selection;
    const ldomMarkedRangeList* bookmarks;
};

// A one-pixel frame: top and left edges in one colour, right and bottom in the other.
void Frame(KsDrawBuf& buffer, int left, int top, int right, int bottom, uint32_t topLeft,
           uint32_t bottomRight) {
    // Empty or inverted rectangles draw nothing. The right and bottom edges are drawn last, so the
    // top-right and bottom-left corners end up in the bottom-right colour.
    if (right <= left || bottom <= top) return;
    buffer.FillRect(left, top, right, top + 1, topLeft);
    buffer.FillRect(left, top, left + 1, bottom, topLeft);
    buffer.FillRect(right - 1, top, right, bottom, bottomRight);
    buffer.FillRect(left, bottom - 1, right, bottom, bottomRight);
}

// Marks moved into the coordinates of a block whose content starts at (x, y) of the document.
ldomMarkedRangeList Translate(const ldomMarkedRangeList& marks, int64_t x, int64_t y) {
    ldomMarkedRangeList moved;
    moved.reserve(marks.size());
    for (ldomMarkedRange mark : marks) {
        // Example: a mark at (120, 450) with content origin (20, 400) becomes (100, 50).
        mark.start.x = static_cast<int>(mark.start.x - x);
        mark.start.y = static_cast<int>(mark.start.y - y);
        mark.end.x = static_cast<int>(mark.end.x - x);
        mark.end.y = static_cast<int>(mark.end.y - y);
        moved.push_back(mark);
    }
    return moved;
}

void Draw(DrawState& state, ldomNode* element, int64_t docX, int64_t docY, int depth) {
    // Recursion stops past kMaxLayoutDepth, and an invisible element draws nothing, children
    // included.
    if (!element || !element->isElement() || depth > kMaxLayoutDepth) return;
    const RenderMethod method = element->renderMethod();
    if (method == RenderMethod::Invisible) return;
    const ldomRenderRect rect = element->renderRect();
    const int64_t x = docX + rect.x;
    const int64_t y = docY + rect.y;
    // Row and row-group elements are entered even when their own rectangle lies outside the band,
    // so each of their children is tested on its own.
    const bool alwaysEnter =
        method == RenderMethod::TableRow || method == RenderMethod::TableRowGroup ||
        method == RenderMethod::TableHeaderGroup || method == RenderMethod::TableFooterGroup;
    // x and y are band coordinates here. A block is skipped when it starts at or below the band's
    // bottom, or ends at or above its top. Only the vertical position is tested.
    if (!alwaysEnter && (y >= state.dy || y + rect.height <= 0)) return;

    ldomDocument* document = element->getDocument();
    if (!document) return;
    const ldomDocumentStyles& styles = document->styles();
    KsRef<CssStyleRecord> style = styles.getStyle(element);
    KsDrawBuf& buffer = state.buffer;
    // Clamping to a quarter of the int range leaves room for adding the rectangle's width and
    // height.
    const int left =
        static_cast<int>(std::clamp<int64_t>(state.x0 + x, INT32_MIN / 4, INT32_MAX / 4));
    const int top =
        static_cast<int>(std::clamp<int64_t>(state.y0 + y, INT32_MIN / 4, INT32_MAX / 4));
    const int right = left + rect.width;
    const int bottom =
        static_cast<int>(std::min<int64_t>(int64_t(top) + rect.height, INT32_MAX / 4));

    const uint32_t previousBackground = buffer.GetBackgroundColor();
    // Book colours are drawn only when the document's highlight options ask for them; the colour's
    // top byte is dropped.
    const bool background = style && style->backgroundColor.type == CssValueType::Color &&
                            FormattedTextCache::of(*document).highlightOptions().bookColours;
    if (background) {
        const uint32_t color = uint32_t(style->backgroundColor.value) & 0xFFFFFF;
        buffer.FillRect(left, top, right, bottom, color);
        buffer.SetBackgroundColor(color);
    }
    const bool cell = style && style->display == CssDisplay::TableCell;
    // Text blocks draw their content at the padded origin with the width left after paddings, the
    // same content box that FormattedBlockSource uses for carets.
    if (IsLaidOutAsText(element)) {
        const BlockPaddings paddings = PaddingsOf(styles, element, rect.width);
        const int width = std::max(rect.width - paddings.left - paddings.right, 0);
        if (const FormattedText* text = buildFormattedText(element, width)) {
            // The block's content origin in document coordinates, for the marks.
            const int64_t contentX = x + paddings.left - state.originX;
            const int64_t contentY = y + paddings.top - state.originY;
            ldomMarkedRangeList selection, bookmarks;
            // Empty mark lists are passed on as null, and the translated lists live only for this
            // call.
            if (state.selection && !state.selection->empty())
                selection = Translate(*state.selection, contentX, contentY);
            if (state.bookmarks && !state.bookmarks->empty())
                bookmarks = Translate(*state.bookmarks, contentX, contentY);
            text->Draw(&buffer, left + paddings.left, top + paddings.top,
                       selection.empty() ? nullptr : &selection,
                       bookmarks.empty() ? nullptr : &bookmarks);
        }
        // Cells get a sunken frame (dark top-left) after their content; tables get a raised one
        // after all their rows.
        if (cell) Frame(buffer, left, top, right, bottom, kDarkEdge, kLightEdge);
    } else {
        for (int i = 0; i < element->childCount(); ++i)
            Draw(state, element->childAt(i), x, y, depth + 1);
        if (method == RenderMethod::Table)
            Frame(buffer, left, top, right, bottom, kLightEdge, kDarkEdge);
        else if (cell)
            Frame(buffer, left, top, right, bottom, kDarkEdge, kLightEdge);
    }
    // Restoring after the children limits a coloured element's background to its own subtree.
    if (background) buffer.SetBackgroundColor(previousBackground);
}

}  // namespace

void DrawDocument(KsDrawBuf& buffer, ldomNode* element, int x0, int y0, int dx, int dy, int docX,
                  int docY, const ldomMarkedRangeList* selectionMarks,
                  const ldomMarkedRangeList* bookmarkMarks) {
    if (!element) return;
    // The parent's box lies at (docX, docY) of the band; the root's parent is document (0, 0).
    int64_t parentX = 0, parentY = 0;
    // The loop stops at the root, whose parent is null. The origin is therefore docX, docY minus
    // the sum of the ancestors' rectangle offsets.
    for (const ldomNode* p = element->parent(); p; p = p->parent()) {
        parentX += p->renderRect().x;
        parentY += p->renderRect().y;
    }
    DrawState state{
        buffer,         x0,           y0, dx, dy, int64_t(docX) - parentX, int64_t(docY) - parentY,
        selectionMarks, bookmarkMarks};
    Draw(state, element, docX, docY, 0);
}
