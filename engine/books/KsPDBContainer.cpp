/*
 * Holds a book's image records as owned items, in the order they were added, and opens them by
 * name for reading only. Its size is the item count, and it holds a reference to the PDB file it
 * was set with.
 */
#include "engine/books/KsPDBContainer.h"

#include "engine/books/PDBFile.h"

KsPDBContainer::KsPDBContainer() = default;
KsPDBContainer::~KsPDBContainer() = default;

KsStatus KsPDBContainer::GetSize(ks_pos_t* size) {
    if (size) *size = static_cast<ks_pos_t>(items_.size());
    return KS_OK;
}

const KsContainerItemInfo* KsPDBContainer::GetObjectInfo(int index) {
    // The index must lie in [0, item count); anything else gives null.
    if (index < 0 || index >= GetObjectCount()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

KsRef<KsStream> KsPDBContainer::OpenStream(const unit16* name, KsStreamMode mode) {
    if (mode != KS_MODE_READ || !name) return nullptr;
    string16 wanted(name);
    for (const std::unique_ptr<KsPDBContainerItem>& item : items_)
        if (item->Name() == wanted) return item->OpenItemStream();
    return nullptr;
}

void KsPDBContainer::AddItem(std::unique_ptr<KsPDBContainerItem> item) {
    items_.push_back(std::move(item));
}

bool KsPDBContainer::HasItem(const string16& name) const {
    for (const std::unique_ptr<KsPDBContainerItem>& item : items_)
        if (item->Name() == name) return true;
    return false;
}

void KsPDBContainer::SetPdbFile(KsRef<PDBFile> file) {
    file_ = std::move(file);
}
