#include "engine/books/KsPDBContainerItem.h"

#include "engine/streams/KsMemoryStream.h"
#include "engine/streams/KsStreamFragment.h"

KsRef<KsStream> KsPDBRegionContainerItem::OpenItemStream() {
    if (!BaseStream()) return nullptr;
    return KsRef<KsStream>(new KsStreamFragment(BaseStream(), Start(), GetSize()));
}

KsRef<KsStream> KsPDBMemoryContainerItem::OpenItemStream() {
    // The container outlives the streams it hands out only by chance: each stream gets a copy.
    return CreateMemoryStream(bytes_.data(), ks_pos_t(bytes_.size()), MemoryCopy::Copy);
}
