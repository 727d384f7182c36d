/*
 * HostedControlRect fits a control inside a status bar pane, giving it the whole pane when the
 * pane has no border. PanesWithIndicator inserts an indicator pane once at a given index.
 * StatusBarControls holds at most one control per existing pane and hands them all back through
 * TakeAll.
 */
#include "shell/StatusBarPanes.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusBarPanes, AControlTakesAPaneWithoutBorderWhole) {
    const PaneRect pane{100, 2, 120, 20};
    EXPECT_EQ(HostedControlRect(pane, kPaneStyleNoBorder, {2, 1, 3}), pane);
}

TEST(StatusBarPanes, AControlStaysInsideTheBordersOfABorderedPane) {
    // With borders {2, 1, 3}, x grows by 5 and the width shrinks by 10, that is 5 on each side.
    EXPECT_EQ(HostedControlRect({100, 2, 120, 20}, 0, {2, 1, 3}), (PaneRect{105, 1, 110, 20}));
    // A pane narrower than its borders gives an empty control, never a negative width.
    EXPECT_EQ(HostedControlRect({0, 0, 6, 20}, 0, {2, 0, 3}).width, 0);
}

TEST(StatusBarPanes, AnIndicatorIsInsertedOnceKeepingThePanes) {
    const std::vector<MPCStatusBarPane> panes = {{0, 0, -1, "Pages 1/5"}, {7, 1, 80, "x"}};
    // Inserts id 310 at index 1 and keeps the other panes' fields. Inserting again when 310 is
    // present changes nothing, and an index past the end appends.
    const auto added = PanesWithIndicator(panes, 1, 310);
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0].text, "Pages 1/5");
    EXPECT_EQ(added[1].id, 310);
    EXPECT_EQ(added[2].id, 7);
    EXPECT_EQ(added[2].style, 1);
    EXPECT_EQ(added[2].width, 80);
    EXPECT_EQ(PanesWithIndicator(added, 0, 310).size(), 3u);
    EXPECT_EQ(PanesWithIndicator(panes, 99, 5).back().id, 5);
}

TEST(StatusBarPanes, ASecondControlInAPaneFailsAndChangesNothing) {
    StatusBarControls controls;
    int link = 0, other = 0;
    const std::vector<int> paneIds = {0, 310};
    // Adding a second control to the same pane, using an unknown pane id, or passing a null
    // control each fails and leaves the records as they were. TakeAll empties them.
    EXPECT_TRUE(controls.Add(&link, 310, /*autoDelete=*/false, paneIds));
    EXPECT_FALSE(controls.Add(&other, 310, true, paneIds));
    EXPECT_FALSE(controls.Add(&other, 999, true, paneIds)) << "no pane has that id";
    EXPECT_FALSE(controls.Add(nullptr, 0, true, paneIds));
    ASSERT_EQ(controls.Records().size(), 1u);
    EXPECT_EQ(controls.Records()[0].control, &link);
    EXPECT_FALSE(controls.Records()[0].autoDelete);
    EXPECT_TRUE(controls.Add(&other, 0, true, paneIds));
    EXPECT_EQ(controls.TakeAll().size(), 2u);
    EXPECT_TRUE(controls.Records().empty());
}

}  // namespace
