#pragma once

#include "engine/layout/FormattedText.h"

class KsDrawBuf;
class ldomNode;

// Draws a laid-out subtree into a buffer: background colours, the frames of tables and table
// cells, and the formatted texts of the blocks that meet the visible band. The element's parent
// box lies at (docX, docY) relative to the band, which is dx x dy pixels and is drawn with its
// top-left corner at (x0, y0) of the buffer; a page is drawn with docY = -(page start). Marks are
// ranges in document coordinates (selection, bookmarks), handed to each block in its own
// coordinates.
void DrawDocument(KsDrawBuf& buffer, ldomNode* element, int x0, int y0, int dx, int dy, int docX,
                  int docY, const ldomMarkedRangeList* selectionMarks,
                  const ldomMarkedRangeList* bookmarkMarks);
