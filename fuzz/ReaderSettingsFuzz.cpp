// Arbitrary bytes as the reader settings a profile holds ("key=value" lines), applied to the
// view of a small laid-out book twice, as a reader window applies its profile and then the
// Settings dialog. Whatever the values, the view must keep to what it allows (every value it
// reports is one it would take), a second identical change must change nothing, and the page
// shown must stay inside the page list with a screen image of the view's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/TnPropContainer.h"
#include "engine/graphics/KsFontManager.h"
#include "fuzz/FuzzFonts.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/view/DocViewCommands.h"
#include "engine/view/KsDocView.h"
#include "engine/view/ReaderSettingRules.h"

namespace {

constexpr size_t kMaxInputBytes = 4096;

bool InstallFonts() {
    return InstallShippedFonts({"DejaVuSans.ttf", "DejaVuSerif.ttf", "LiberationSerif-Regular.ttf"});
}

const char kBook[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description>"
    "<title-info><book-title>Settings</book-title><lang>en</lang></title-info></description>"
    "<body><section><title><p>One</p></title><p>A paragraph of words long enough to take a "
    "few lines of a small page, and hyphenated where the settings ask for it.</p><p>Another "
    "paragraph follows it, with more words for the pages.</p></section></body></FictionBook>\n";

// The input's "key=value" lines; keys are bounded by the view itself.
KsRef<TnPropContainer> Settings(const uint8_t* data, size_t size) {
    KsRef<TnPropContainer> settings = CreatePropContainer();
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string::npos && equals > 0)
            settings->writeText(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str());
        start = end + 1;
    }
    return settings;
}

void CheckView(KsDocView& view) {
    const int count = view.pageTotal();
    const int page = view.currentPageIndex();
    if (count <= 0 || page < 0 || page >= count) std::abort();
    KsPageImageRef image = view.getScreenImage(0);
    if (!image || image->buffer().GetWidth() != view.getWidth() ||
        image->buffer().GetHeight() != view.getHeight())
        std::abort();
    KsString16Collection faces;
    GetFontManager()->getFaceList(faces);
    KsRef<TnPropContainer> present = CreatePropContainer();
    view.getReaderSettings(*present);
    for (const char* key : ReaderSettingKeys()) {
        string16 value;
        if (!present->readText(key, value)) std::abort();
        // The view's own margins and colours are among the values it takes.
        if (BoundReaderSetting(key, value, faces, view.getFontSizes()).Empty()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInputBytes || !InstallFonts()) return 0;
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    view->setFixedClockText(string16("12:00"));
    view->Resize(300, 240);
    view->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
    const KsRef<TnPropContainer> settings = Settings(data, size);
    // Before the book, as the window applies its profile, then on the open book.
    (void)view->applySettings(*settings);
    if (!view->openStream(CreateMemoryStream(kBook, sizeof kBook - 1, MemoryCopy::Wrap))) return 0;
    view->showPage(1, Remember::Yes);
    CheckView(*view);
    (void)view->applySettings(*settings);
    if (view->applySettings(*settings)) std::abort();
    CheckView(*view);
    return 0;
}
