// Arbitrary bytes as a PDB book imported into a document, as the loader does it: the decode, the
// HTML or plain-text parse, the table of contents and start placed from the NCX index and the
// guide, then every image the elements of the tree name and the cover picture, decoded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/KsContentsEntry.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomPathPosition.h"
#include "engine/graphics/KsImageSource.h"
#include "engine/load/LoadPdbBook.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/load/BookCoverImage.h"

namespace {

// Large pictures cost time and find nothing new.
constexpr int64_t kMaxDecodedPixels = 1 << 22;

// Checks the decode protocol and that rows fit the promised width.
class RowCheck final : public KsImageDecoderCallback {
public:
    void OnStartDecode(KsImageSource*) override { ++starts; }
    bool OnLineDecoded(KsImageSource* source, int y, const uint32_t* row) override {
        if (!row || y < 0 || y >= source->GetHeight()) std::abort();
        sum += row[0] + row[source->GetWidth() - 1];
        return true;
    }
    void OnEndDecode(KsImageSource*, KsDecodeOutcome) override { ++ends; }
    int starts = 0, ends = 0;
    uint32_t sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KsRef<KsStream> stream =
        CreateMemoryStream(data, static_cast<ks_pos_t>(size), MemoryCopy::Wrap);
    auto document = std::make_unique<ldomDocument>();
    loadBuiltinNameTables(*document);
    PdbContentKind kind = PDB_CONTENT_NONE;
    if (!LoadPdbBook(stream, *document, nullptr, &kind)) return 0;
    if (document->checkInvariants() != "") std::abort();
    ldomPathPosition cursor(ldomPosition(document->getRootNode(), -1));
    int images = 0;
    while (cursor.nextNode() && images < 8) {
        ldomNode* node = cursor.getNode();
        if (!node->isElement() || document->getObjectImageName(node).Empty()) continue;
        KsImageSourceRef source = document->getNodeImageSource(node);
        ++images;
        if (!source || int64_t(source->GetWidth()) * source->GetHeight() > kMaxDecodedPixels)
            continue;
        RowCheck check;
        (void)source->Decode(&check);
        if (check.starts != check.ends || check.starts > 1) std::abort();
    }
    // The place of every contents entry the NCX index placed is found again from its path.
    std::vector<KsContentsEntry*> entries;
    document->getToc()->flatten(entries);
    for (KsContentsEntry* entry : entries) {
        const string16& path = entry->getPath();
        if (!path.Empty() && ldomPosition::fromString(document.get(), path).isNull()) std::abort();
    }
    const string16 start = document->getProps()->readTextOr("doc.start.link", string16());
    if (!start.Empty()) (void)ldomPosition::fromString(document.get(), start);
    const bool hasCover = BookHasCover(*document);
    KsImageSourceRef cover = BookCoverImage(*document);
    // A cover picture that decodes always makes a cover page.
    if (cover && !hasCover) std::abort();
    if (cover && int64_t(cover->GetWidth()) * cover->GetHeight() <= kMaxDecodedPixels) {
        RowCheck check;
        (void)cover->Decode(&check);
        if (check.starts != check.ends || check.starts > 1) std::abort();
    }
    return 0;
}
