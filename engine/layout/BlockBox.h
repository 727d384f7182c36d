#pragma once

class ldomDocumentStyles;
class ldomNode;

// Paddings of an element in pixels, never negative. Percentages refer to the element's own
// width (its rectangle's), so that the layout and everything that reads the rectangles later
// (drawing, carets, dumps) find the same content box.
struct BlockPaddings {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};
BlockPaddings PaddingsOf(const ldomDocumentStyles& styles, const ldomNode* element, int width);

// Whether the element's content is laid out as formatted text: final blocks, list items,
// captions, and table cells that hold no blocks.
bool IsLaidOutAsText(const ldomNode* element);
// Whether a table cell holds blocks (it is then laid out as a block).
bool CellHasBlockContent(const ldomNode* cell);
