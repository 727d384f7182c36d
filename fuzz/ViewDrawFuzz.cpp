// Arbitrary bytes as a book opened by the reader's view and drawn as the window shows it: pages
// 0 to 2 in page mode and the same places in scroll mode, with a selection and a search hit
// highlighted, at a size and rotation chosen by the first byte. Every screen image must have the
// window's size and the view's page index must stay inside its page list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/graphics/KsFontManager.h"
#include "fuzz/FuzzFonts.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/view/DocViewCommands.h"
#include "engine/view/KsDocView.h"

namespace {

constexpr size_t kMaxInputBytes = 64 * 1024;

struct ViewSize {
    int width, height;
};
// Portrait, landscape with two pages, tiny, and sides beyond the view's limits (thin, so that a
// run draws a few dozen screens in well under a second).
const ViewSize kSizes[] = {{600, 800}, {1000, 700}, {80, 80}, {3200, 100}, {90, 2999}, {1, 1}};

bool InstallFonts() {
    return InstallShippedFonts({"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf",
                             "LiberationSerif-Italic.ttf", "DejaVuSans-Bold.ttf"});
}

int Clamped(int side) {
    return side < 80 ? 80 : side > 3000 ? 3000 : side;
}

void CheckScreen(KsDocView& view, int windowWidth, int windowHeight) {
    const int count = view.pageTotal();
    const int page = view.currentPageIndex();
    if (count > 0 && (page < 0 || page >= count)) std::abort();
    KsPageImageRef image = view.getScreenImage(0);
    if (count > 0 && !image) std::abort();
    if (image &&
        (image->buffer().GetWidth() != windowWidth || image->buffer().GetHeight() != windowHeight))
        std::abort();
    // The neighbours are drawn or absent, never wrong.
    (void)view.getScreenImage(1);
    (void)view.getScreenImage(-1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > kMaxInputBytes || !InstallFonts()) return 0;
    const uint8_t options = data[0];
    const ViewSize size0 = kSizes[options % (sizeof kSizes / sizeof kSizes[0])];
    const int angle = (options >> 3) & 3;
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    view->setFixedClockText(string16("12:00"));
    view->Resize(size0.width, size0.height);
    view->rotateTo(angle);
    if (options & 0x20) view->setPageHeaderFlags(0xFF);
    view->openStream(
        CreateMemoryStream(data + 1, static_cast<ks_pos_t>(size - 1), MemoryCopy::Wrap));
    if (!view->getDocument()) return 0;
    // The window's size: the view's own turned back when it lies on its side.
    const int windowWidth = Clamped(size0.width);
    const int windowHeight = Clamped(size0.height);
    for (int mode = 0; mode < 2; ++mode) {
        if (mode == 1 || view->getViewMode() != KsViewMode::Pages)
            view->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
        for (int page = 0; page < 3; ++page) {
            if (view->getViewMode() == KsViewMode::Pages) {
                view->showPage(page, Remember::Yes);
            } else {
                const KsPageRecord* record = view->getPageList().at(page);
                view->scrollTo(record ? record->start : 0, Remember::Yes);
            }
            CheckScreen(*view, windowWidth, windowHeight);
            if (options & 0x40) {
                (void)view->selectTextOnScreen(string16("e"), SearchCase::Insensitive);
                CheckScreen(*view, windowWidth, windowHeight);
            }
            if (options & 0x80) {
                (void)view->findText(string16("the"), SearchOrigin::CurrentPage,
                                     SearchDirection::Forward, SearchCase::Insensitive);
                CheckScreen(*view, windowWidth, windowHeight);
            }
        }
    }
    return 0;
}
