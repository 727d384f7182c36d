/*
 * Keeps a named container's name split into path and file parts and owns its item list. Archive
 * containers add a hash map from item name to index. IndexItemNames rebuilds that map from the
 * item list, and FindItem and the name lookup read it. The map is only as current as the last
 * IndexItemNames call, so any change to the items or to their names must be followed by one.
 */
#include "engine/streams/KsContainer.h"

const unit16* KsNamedContainer::GetName() const {
    return fullName_.Empty() ? nullptr : fullName_.CStr();
}

void KsNamedContainer::SetName(const unit16* name) {
    fullName_ = string16(name);
    // Splits at the last '/' or '\\'. For example, "a/b\\c.txt" gives cut 3, pathName "a/b\\",
    // fileName "c.txt" and separator '\\'. With no separator, cut stays -1, so the whole name
    // becomes fileName and separator_ keeps its earlier value.
    int32_t cut = -1;
    for (int32_t i = fullName_.Length() - 1; i >= 0; --i) {
        if (fullName_[i] == '/' || fullName_[i] == '\\') {
            cut = i;
            break;
        }
    }
    if (cut >= 0) separator_ = fullName_[cut];
    pathName_ = fullName_.Left(cut + 1);
    fileName_ = fullName_.Substr(cut + 1);
}

KsStatus KsNamedContainer::GetSize(ks_pos_t* size) {
    // A container without a name fails even when it has items.
    if (fullName_.Empty()) return KS_FAIL;
    if (size) *size = static_cast<ks_pos_t>(items_.size());
    return KS_OK;
}

const KsContainerItemInfo* KsNamedContainer::GetObjectInfo(int index) {
    if (index < 0 || index >= GetObjectCount()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

const KsContainerItemInfo* KsArcContainerBase::GetObjectInfo(const string16& name) {
    const int index = FindItem(name);
    return index >= 0 ? GetObjectInfo(index) : nullptr;
}

int KsArcContainerBase::FindItem(const string16& name) const {
    auto found = byName_.find(name);
    return found != byName_.end() ? found->second : -1;
}

void KsArcContainerBase::IndexItemNames() {
    byName_.clear();
    for (int i = 0; i < GetObjectCount(); ++i) {
        const unit16* itemName = GetObjectInfo(i)->GetName();
        // Items without a name are left out of the index. When two items share a name, emplace
        // keeps the first index.
        if (itemName) byName_.emplace(string16(itemName), i);
    }
}
