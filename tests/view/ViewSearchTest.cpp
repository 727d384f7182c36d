// The band of the document a reader's search looks in.
#include "engine/view/ViewSearch.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewSearchWindow, FromThePageOnOrAround) {
    constexpr int top = 1000, bottom = 1800;
    struct Case {
        SearchOrigin origin;
        SearchDirection direction;
        SearchWindow window;
    } cases[] = {
        {SearchOrigin::CurrentPage, SearchDirection::Forward, {top, -1}},
        {SearchOrigin::CurrentPage, SearchDirection::Backward, {-1, bottom}},
        {SearchOrigin::Continue, SearchDirection::Forward, {bottom, -1}},
        // One pixel above the page: the page's own hits are not found again.
        {SearchOrigin::Continue, SearchDirection::Backward, {-1, top - 1}},
        {SearchOrigin::WrapAround, SearchDirection::Forward, {-1, top}},
        {SearchOrigin::WrapAround, SearchDirection::Backward, {bottom, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewSearchWindow(c.origin, c.direction, top, bottom), c.window)
            << int(c.origin) << " " << int(c.direction);
}

}  // namespace
