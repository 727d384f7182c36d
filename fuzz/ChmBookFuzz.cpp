// Arbitrary bytes as a CHM book, through the checks of its directory and chmlib underneath: the
// container's item list, every item read whole through chmlib (LZX decompression included), the
// system files, the contents file and the plan of the pages and contents, and the book loaded
// into a document with its contents tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/books/ChmBook.h"
#include "engine/books/ChmSitemap.h"
#include "engine/books/KsCHMContainer.h"
#include "engine/core/Limits.h"
#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/KsContentsEntry.h"
#include "engine/dom/ldomDocument.h"
#include "engine/load/LoadChmBook.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/text/KsHTMLParser.h"

namespace {

// Items read whole per input, and bytes read of each: enough to reach every LZX block of a
// small book without making each run slow.
constexpr int kMaxItemsRead = 16;
constexpr ks_pos_t kMaxItemBytesRead = 1 << 20;

void ReadItems(KsCHMContainer& container) {
    std::vector<uint8_t> buffer(4096);
    const int count = container.GetObjectCount();
    for (int i = 0; i < count && i < kMaxItemsRead; ++i) {
        const KsContainerItemInfo* info = container.GetObjectInfo(i);
        if (!info || !info->GetName()) std::abort();
        KsRef<KsStream> item = container.OpenStream(info->GetName(), KS_MODE_READ);
        if (!item) continue;
        // A directory may list a name twice (or in two cases); the lookup finds one of them, so
        // the item's size need not be this entry's.
        ks_pos_t total = 0;
        ks_pos_t got = 0;
        while (total < kMaxItemBytesRead &&
               item->Read(buffer.data(), static_cast<ks_pos_t>(buffer.size()), &got) == KS_OK &&
               got > 0)
            total += got;
        if (total > item->GetSize()) std::abort();
    }
}

void PlanBook(KsCHMContainer& container) {
    ChmBook book;
    if (!book.ReadSystemFiles(container)) return;
    ChmSitemapReader reader;
    if (!book.ContentsFile().Empty()) {
        if (KsRef<KsStream> contents = container.OpenStream(book.ContentsFile(), KS_MODE_READ)) {
            KsHTMLParser parser(contents, &reader);
            parser.SetCharset(string16(book.Charset().c_str()).CStr());
            (void)parser.CheckFormat();
            (void)parser.Parse();
        }
    }
    if (!book.PlanPages(container, reader.entries())) return;
    const int pages = static_cast<int>(book.Pages().size());
    if (pages == 0 || pages > static_cast<int>(kMaxChmPages)) std::abort();
    std::vector<int> levels;
    for (const ChmBook::ContentsItem& item : book.Contents()) {
        if (item.page < -1 || item.page >= pages) std::abort();
        levels.push_back(item.level);
    }
    const std::vector<int> parents = ChmContentsParents(levels);
    for (size_t i = 0; i < parents.size(); ++i)
        if (parents[i] >= static_cast<int>(i)) std::abort();
}

void LoadBook(KsRef<KsStream> stream) {
    auto document = std::make_unique<ldomDocument>();
    loadBuiltinNameTables(*document);
    if (!LoadChmBook(stream, *document, nullptr)) return;
    if (document->checkInvariants() != "") std::abort();
    std::vector<KsContentsEntry*> entries;
    document->getToc()->flatten(entries);
    for (KsContentsEntry* entry : entries) {
        if (entry->getLevel() < 1 || entry->getLevel() > kMaxChmContentsDepth) std::abort();
        const ldomPosition position = entry->getPosition();
        if (!position.isNull() && position.getDocument() != document.get()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KsRef<KsStream> stream =
        CreateMemoryStream(data, static_cast<ks_pos_t>(size), MemoryCopy::Wrap);
    KsRef<KsCHMContainer> container = KsCHMContainer::Open(stream);
    if (!container) return 0;
    ReadItems(*container);
    PlanBook(*container);
    LoadBook(stream);
    return 0;
}
