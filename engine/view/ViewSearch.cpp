#include "engine/view/ViewSearch.h"

SearchWindow ViewSearchWindow(SearchOrigin origin, SearchDirection direction, int pageTop,
                              int pageBottom) {
    const bool forward = direction == SearchDirection::Forward;
    switch (origin) {
        case SearchOrigin::CurrentPage:
            return forward ? SearchWindow{pageTop, -1} : SearchWindow{-1, pageBottom};
        case SearchOrigin::Continue:
            // Backwards the band ends one pixel above the page, so the page's own hits (the
            // ones just shown) are not found again.
            return forward ? SearchWindow{pageBottom, -1} : SearchWindow{-1, pageTop - 1};
        case SearchOrigin::WrapAround:
            return forward ? SearchWindow{-1, pageTop} : SearchWindow{pageBottom, -1};
    }
    return SearchWindow{};
}
