#pragma once

#include <memory>

#include "engine/view/KsPageImage.h"

// The last two screen images of a view, so that a repaint (or a turn back to the page just left)
// needs no drawing. An image is found by its scroll position (scroll mode) or page index (page
// mode); -1 is no key. The slots are written alternately, the older image giving way.
class PageImageCache {
public:
    // The image drawn for the position or the page (whichever key is not -1), or null.
    KsPageImageRef find(int position, int page) const;
    void store(int position, int page, KsPageImageRef image);
    // The buffer of the image the next store() would drop, when nobody else holds that image,
    // so a page turn draws into old pixels instead of a fresh allocation; null otherwise.
    std::unique_ptr<KsDrawBuf> takeSpareBuffer();
    void clear();

private:
    struct Slot {
        int position = -1;
        int page = -1;
        KsPageImageRef image;
    };
    Slot slots_[2];
    int lastWritten_ = 1;
};
