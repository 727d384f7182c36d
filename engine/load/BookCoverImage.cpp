#include "engine/load/BookCoverImage.h"

#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/core/TnPropContainer.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomPosition.h"

namespace {

// A cover picture narrower or lower than this (pixels) is a placeholder, not a cover: drawn over
// a whole page it would give the book a blank first page.
constexpr int kMinCoverSidePx = 16;

ldomNode* FictionBookCoverNode(ldomDocument& document) {
    return ldomPosition::fromString(&document,
                                    string16("/FictionBook/description/title-info/coverpage/image"))
        .getNode();
}

// The picture named by "doc.cover.file", straight from the book's container: the name is a path
// from the container's top, not from the code base of a part.
KsImageSourceRef CoverFileImage(ldomDocument& document) {
    const TnPropContainer* props = document.getProps();
    KsContainer* container = document.getContainer();
    if (!props || !container) return nullptr;
    const string16 name = props->readTextOr("doc.cover.file", string16());
    if (name.Empty()) return nullptr;
    KsRef<KsStream> stream = container->OpenStream(name, KS_MODE_READ);
    KsImageSourceRef image = stream ? CreateStreamImageSource(nullptr, stream) : nullptr;
    // Data that is no picture gets a placeholder without a stream: that is no cover.
    if (!image || !image->GetSourceStream() || image->GetWidth() <= 0 || image->GetHeight() <= 0) {
        LogWarn("The cover %s is no picture that can be read", String16ToUtf8(name).CStr());
        return nullptr;
    }
    if (image->GetWidth() < kMinCoverSidePx || image->GetHeight() < kMinCoverSidePx) {
        LogInfo("The cover %s is only %dx%d pixels: no cover page", String16ToUtf8(name).CStr(),
                image->GetWidth(), image->GetHeight());
        return nullptr;
    }
    return image;
}

}  // namespace

bool BookHasCover(ldomDocument& document) {
    if (!document.getRootNode()) return false;
    return FictionBookCoverNode(document) || CoverFileImage(document);
}

KsImageSourceRef BookCoverImage(ldomDocument& document) {
    if (!document.getRootNode()) return nullptr;
    if (ldomNode* node = FictionBookCoverNode(document)) {
        KsImageSourceRef image = document.getNodeImageSource(node);
        if (image && image->GetWidth() > 0 && image->GetHeight() > 0) return image;
        return nullptr;
    }
    return CoverFileImage(document);
}
