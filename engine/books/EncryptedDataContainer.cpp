#include "engine/books/EncryptedDataContainer.h"

#include "engine/books/FontDemanglingStream.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/core/StringUtils.h"
#include "engine/streams/PathUtils.h"

namespace {

// Item names and listed URIs are compared as paths from the top of the archive.
string16 RootedPath(const string16& path) {
    return JoinContainerPath(string16("/"), path);
}

}  // namespace

void EncryptedDataContainer::setEncryptedItems(const std::vector<EpubEncryptedItem>& items) {
    items_ = items;
    byPath_.clear();
    for (size_t i = 0; i < items_.size(); ++i)
        byPath_.emplace(RootedPath(UrlDecode(items_[i].uri)), i);
}

void EncryptedDataContainer::setKeys(FontObfuscationKey idpf, FontObfuscationKey adobe) {
    idpfKey_ = std::move(idpf);
    adobeKey_ = std::move(adobe);
}

const EpubEncryptedItem* EncryptedDataContainer::firstEncryptedItem() const {
    for (const EpubEncryptedItem& item : items_)
        if (FontObfuscationOfAlgorithm(item.algorithm) == FontObfuscation::None) return &item;
    return nullptr;
}

KsRef<KsStream> EncryptedDataContainer::OpenStream(const unit16* name, KsStreamMode mode) {
    KsRef<KsStream> stream = archive_->OpenStream(name, mode);
    // Without listed items there is nothing to match, and the archive's stream is returned as is.
    if (!stream || byPath_.empty()) return stream;
    auto found = byPath_.find(RootedPath(string16(name)));
    if (found == byPath_.end()) return stream;
    const FontObfuscation kind = FontObfuscationOfAlgorithm(items_[found->second].algorithm);
    // Idpf takes the IDPF key; every other kind, including None, looks at the Adobe key.
    const FontObfuscationKey& key = kind == FontObfuscation::Idpf ? idpfKey_ : adobeKey_;
    if (kind == FontObfuscation::None || key.bytes.empty()) {
        LogWarn("EPUB: no key to de-obfuscate %s", String16ToUtf8(string16(name)).CStr());
        return stream;
    }
    return KsRef<KsStream>(new FontDemanglingStream(stream, key));
}
