/*
 * Wraps a CHM book read through chmlib as a named container. Open lists the normal objects once as
 * items. OpenStream resolves a name on each call into a stream that decompresses as it reads.
 * IsChmBook only looks at the signature.
 */
#include "engine/books/KsCHMContainer.h"

#include <cstring>
#include <memory>

#include "engine/books/KsCHMStream.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"

KsRef<KsCHMContainer> KsCHMContainer::Open(KsRef<KsStream> stream, ChmFault* fault) {
    if (!stream) return nullptr;
    (void)stream->SetPos(0);
    ChmFault found = ChmFault::None;
    KsRef<ChmLibFile> file = ChmLibFile::Open(stream, &found);
    if (fault) *fault = found;
    if (!file) {
        // A file that is simply not CHM is not logged; other faults are.
        if (found != ChmFault::None && found != ChmFault::NotChm)
            LogError("CHM file refused: %s", ChmFaultText(found));
        return nullptr;
    }
    KsRef<KsCHMContainer> container(new KsCHMContainer(file));
    file->Enumerate(ChmLibFile::What::Normal, [&container](const ChmLibFile::Object& object) {
        if (object.path.empty()) return;
        auto item = std::make_unique<KsCommonContainerItemInfo>();
        item->name = Utf8ToString16(object.path.c_str());
        // Sizes above KS_MAX_STREAM_SIZE are clamped so the item size fits ks_pos_t.
        item->size = object.length > KS_MAX_STREAM_SIZE ? KS_MAX_STREAM_SIZE
                                                        : static_cast<ks_pos_t>(object.length);
        container->AddItem(std::move(item));
    });
    if (const unit16* name = stream->GetName()) container->SetName(name);
    return container;
}

KsRef<KsStream> KsCHMContainer::OpenStream(const unit16* name, KsStreamMode mode) {
    if (mode != KS_MODE_READ || !name || !*name) return nullptr;
    string16 path(name);
    // "index.htm" becomes "/index.htm"; a "::DataSpace/..." name is left as it is.
    if (path[0] != u'/' && !path.StartsWith("::")) path = string16("/") + path;
    ChmLibFile::Object object;
    if (!file_->Resolve(String16ToUtf8(path).CStr(), object)) return nullptr;
    KsRef<KsStream> stream(new KsCHMStream(file_, object));
    stream->SetName(name);
    return stream;
}

int KsCHMContainer::CountAllEntries() const {
    // The callback does nothing; only the count Enumerate returns is used.
    return file_->Enumerate(ChmLibFile::What::All, [](const ChmLibFile::Object&) {});
}

KsRef<KsContainer> OpenChmContainer(KsRef<KsStream> stream) {
    return KsCHMContainer::Open(std::move(stream));
}

bool IsChmBook(KsRef<KsStream> stream) {
    if (!stream || stream->SetPos(0) != 0) return false;
    char signature[4];
    const bool chm = stream->ReadExact(signature, sizeof signature) &&
                     std::memcmp(signature, "ITSF", sizeof signature) == 0;
    (void)stream->SetPos(0);
    return chm;
}
