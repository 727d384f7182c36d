#pragma once

#include <unordered_map>
#include <vector>

#include "engine/books/EpubEncryptionReader.h"
#include "engine/books/FontObfuscation.h"
#include "engine/streams/KsContainer.h"

// The archive of an EPUB book as the document sees it: items that encryption.xml lists as
// obfuscated fonts open de-obfuscated (FontDemanglingStream), every other item and every other
// operation is the archive's own.
class EncryptedDataContainer final : public KsContainer {
public:
    using KsContainer::GetSize;
    using KsContainer::OpenStream;

    explicit EncryptedDataContainer(KsRef<KsContainer> archive) : archive_(std::move(archive)) {}

    // Records the encrypted items (their URIs are paths from the top of the archive).
    void setEncryptedItems(const std::vector<EpubEncryptedItem>& items);
    // The keys of the two obfuscations, from the package's identifiers.
    void setKeys(FontObfuscationKey idpf, FontObfuscationKey adobe);
    // The first listed item whose algorithm is no font obfuscation (real encryption), or null.
    const EpubEncryptedItem* firstEncryptedItem() const;
    bool empty() const { return items_.empty(); }

    const unit16* GetName() const override { return archive_->GetName(); }
    KsStatus GetSize(ks_pos_t* size) override { return archive_->GetSize(size); }
    const KsContainerItemInfo* GetObjectInfo(int index) override {
        return archive_->GetObjectInfo(index);
    }
    int GetObjectCount() override { return archive_->GetObjectCount(); }
    KsRef<KsStream> OpenStream(const unit16* name, KsStreamMode mode) override;
    KsContainer& archive() { return *archive_; }

private:
    struct NameHash {
        size_t operator()(const string16& name) const { return static_cast<uint32_t>(name.Hash()); }
    };

    KsRef<KsContainer> archive_;
    std::vector<EpubEncryptedItem> items_;
    // Listed path (with a leading '/') -> index into items_.
    std::unordered_map<string16, size_t, NameHash> byPath_;
    FontObfuscationKey idpfKey_;
    FontObfuscationKey adobeKey_;
};
