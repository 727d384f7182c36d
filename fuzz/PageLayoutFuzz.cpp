// HTML or FB2 bytes through the reader's loading, the block layout and the page split at a few
// page sizes, and the drawing of a page: nothing may crash or hang, and every page list must
// pass the page list check. The first byte picks the sizes and the font size; the rest is the
// book. Seeds mix displays (block, inline, list-item, run-in, table parts, none), floats, tables
// with spans, page breaks and footnotes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsColorDrawBuf.h"
#include "engine/graphics/KsFontManager.h"
#include "fuzz/FuzzFonts.h"
#include "engine/layout/DocumentRender.h"
#include "engine/layout/DrawDocument.h"
#include "engine/layout/KsPageListCheck.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/view/KsDocView.h"

namespace {

constexpr size_t kMaxInputBytes = 64 * 1024;

struct PageSize {
    int width, height;
};
const PageSize kSizes[] = {{600, 800}, {1920, 1080}, {120, 90}, {1, 1}, {37, 3000}, {800, 40}};
const int kFontSizes[] = {8, 16, 24, 72};

bool InstallFonts() {
    return InstallShippedFonts({"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf",
                             "LiberationSerif-Italic.ttf", "DejaVuSans-Bold.ttf"});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > kMaxInputBytes || !InstallFonts()) return 0;
    const uint8_t options = data[0];
    KsRef<KsStream> stream =
        CreateMemoryStream(data + 1, static_cast<ks_pos_t>(size - 1), MemoryCopy::Wrap);
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    view->openStream(stream);
    ldomDocument* document = view->getDocument();
    if (!document) return 0;
    const int fontSize = kFontSizes[(options >> 4) & 3];
    for (int pass = 0; pass < 2; ++pass) {
        const PageSize page = kSizes[(options + pass * 3) % (sizeof kSizes / sizeof kSizes[0])];
        view->updateLayoutParams(page.width, page.height);
        KsRenderParams params;
        params.width = page.width;
        params.height = page.height;
        params.font = GetFontManager()->GetFont(fontSize, 400, false, 0, string8("DejaVu Sans"));
        params.showCover = view->getShowCover();
        params.coverPageHeight = page.height;
        params.settings = view->getSettings();
        KsPageList pages;
        std::vector<KsPageLine> lines;
        if (!RenderDocument(*document, pages, params, &lines)) continue;
        if (!CheckPageList(lines, pages, page.height).empty()) std::abort();
        if (pages.PageIndexForY(lines.empty() ? 0 : lines.back().start, 1) >= pages.count() &&
            pages.count() > 0)
            std::abort();
        if (options & 0x40) {
            // Draw the first text page into a small buffer.
            const KsPageRecord* first = pages.at(pages.count() > 1 ? 1 : 0);
            KsColorDrawBuf buffer(64, 48, 32);
            DrawDocument(buffer, document->getRootNode(), 0, 0, 64, 48, 0,
                         first ? -first->start : 0, nullptr, nullptr);
        }
    }
    return 0;
}
