/*
 * Runs a full layout of a document into a page list. Render properties and styles are brought up
 * to date, then cached formatted texts and pages are dropped. The block tree is laid out from the
 * root into a page context, and the context then splits the laid-out lines into pages.
 */
#include "engine/layout/DocumentRender.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomDocument.h"
#include "engine/layout/FormattedTextCache.h"
#include "engine/layout/KsBlockRenderer.h"
#include "engine/layout/KsPageContext.h"

namespace {

// Counts the Final and ListItem elements of the whole tree; the page context receives this count
// before layout starts.
int CountFinalBlocks(ldomNode* root) {
    int count = 0;
    root->visitElements([&count](ldomNode* element) {
        const RenderMethod m = element->renderMethod();
        if (m == RenderMethod::Final || m == RenderMethod::ListItem) ++count;
    });
    return count;
}

}  // namespace

bool RenderDocument(ldomDocument& document, KsPageList& pages, const KsRenderParams& params,
                    std::vector<KsPageLine>* lines) {
    ldomNode* root = document.getRootNode();
    if (!root || !params.font) return false;
    // Sizes below 1 become 1, so the layout always has a positive area.
    const int width = std::max(params.width, 1);
    const int height = std::max(params.height, 1);
    ldomDocumentStyles& styles = document.styles();
    LogInfo("Render is called for width %d, pageHeight=%d, fontFace=%s, docFlags=%d", width, height,
            params.font->getTypeFace().CStr(), static_cast<int>(styles.getDocFlags()));
    LogInfo("initializing default style...");
    (void)styles.setRenderProps(width, height, params.font, params.interlineSpace, params.settings);
    // Styles are computed again only when what they depend on changed. The boxes and lines are
    // always laid out again: hyphenation, punctuation and the cover are no part of the styles.
    (void)styles.updateStyles();

    FormattedTextCache& cache = FormattedTextCache::of(document);
    // Clearing the cache after the style update makes every block's formatted text be built again
    // with the new styles and width.
    cache.clear();
    pages.clear();
    int top = 0;
    if (params.showCover) {
        pages.addCoverPage(height);
        // A negative cover height is treated as 0.
        top = std::max(params.coverPageHeight, 0);
    }
    KsPageContext context(&pages, height, params.progress);
    context.setElementCount(CountFinalBlocks(root));
    KsBlockRenderer renderer(document);
    renderer.layoutBlockElement(context, root, 0, top, width);
    context.Split();
    // The lines are copied out only after Split has run.
    if (lines) *lines = context.lines();
    return true;
}
