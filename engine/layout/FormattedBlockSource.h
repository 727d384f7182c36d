#pragma once

#include "engine/dom/ldomBlockText.h"

// The formatted paragraphs that carets, hits under a point and search limits read: a final
// block's formatted text from the document's cache, with its lines moved by the block's paddings
// so that they are relative to the block's rectangle, as drawn.
class FormattedBlockSource : public ldomBlockFormatter {
public:
    bool formatBlock(ldomNode* finalBlock, int width, ldomBlockText& text) override;
};
