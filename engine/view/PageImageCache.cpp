/*
 * Keeps two screen images in alternating slots. store overwrites the older slot, and find searches
 * both slots for a matching key. takeSpareBuffer reclaims the pixels of the image the next store
 * would drop.
 */
#include "engine/view/PageImageCache.h"

#include <utility>

KsPageImageRef PageImageCache::find(int position, int page) const {
    for (const Slot& slot : slots_) {
        if (!slot.image) continue;
        if ((position != -1 && slot.position == position) || (page != -1 && slot.page == page))
            return slot.image;
    }
    return nullptr;
}

void PageImageCache::store(int position, int page, KsPageImageRef image) {
    // lastWritten_ starts at 1, so the first store fills slot 0.
    lastWritten_ ^= 1;
    Slot& slot = slots_[lastWritten_];
    slot.position = position;
    slot.page = page;
    slot.image = std::move(image);
}

std::unique_ptr<KsDrawBuf> PageImageCache::takeSpareBuffer() {
    Slot& slot = slots_[lastWritten_ ^ 1];
    // A reference count of 1 means only the cache holds the image, so its buffer may be reused.
    // The slot is emptied so find never returns an image without pixels.
    if (!slot.image || slot.image->RefCount() != 1) return nullptr;
    std::unique_ptr<KsDrawBuf> buffer = slot.image->takeBuffer();
    slot = Slot();
    return buffer;
}

void PageImageCache::clear() {
    for (Slot& slot : slots_)
        slot = Slot();
}
