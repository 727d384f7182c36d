#pragma once

#include <vector>
#include "engine/core/KsRefCounter.h"
#include "engine/graphics/KsFont.h"

#include "engine/layout/KsPageLine.h"
#include "engine/layout/KsPageList.h"

class KsLoadingCallback;
class TnPropAccessor;
class ldomDocument;

// What a document is laid out for.
struct KsRenderParams {
    int width = 0;   // of the text area, pixels
    int height = 0;  // of the text area, pixels
    // A cover page record goes first and the text starts `coverPageHeight` down.
    bool showCover = false;
    int coverPageHeight = 0;
    KsRef<KsFont> font;  // the default font
    int interlineSpace = 100;
    TnPropAccessor* settings = nullptr;
    KsLoadingCallback* progress = nullptr;
};

// Lays a document out into pages: styles, fonts and render methods first when what they depend
// on changed (or the document was never laid out), then the block layout from the root and the
// page split. The page list is emptied and filled (the cover record first when `showCover`).
// Returns false when there is nothing to lay out (no root, no font). `lines`, when given,
// receives the lines the pages were split from (for the page list check).
bool RenderDocument(ldomDocument& document, KsPageList& pages, const KsRenderParams& params,
                    std::vector<KsPageLine>* lines = nullptr);
