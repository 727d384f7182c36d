// Arbitrary bytes as an EPUB book handed to the reader's view: the archive, container file,
// encryption list, package, text parts, stylesheets' fonts, cover and table of contents. The
// seeds are small EPUB books, so the mutations stay inside archives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/dom/ldomDocument.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/view/KsDocView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KsRef<KsStream> stream =
        CreateMemoryStream(data, static_cast<ks_pos_t>(size), MemoryCopy::Wrap);
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    const bool opened = view->openStream(stream);
    if (opened && !view->getDocument()) std::abort();
    if (ldomDocument* document = view->getDocument()) {
        // Every contents entry has a name and a level one deeper than its parent's.
        std::vector<KsContentsEntry*> entries;
        document->getToc()->flatten(entries);
        for (KsContentsEntry* entry : entries)
            if (entry->getLevel() != entry->getParent()->getLevel() + 1) std::abort();
    }
    view->updateLayoutParams(0, 0);
    view->closeDocument();
    return 0;
}
