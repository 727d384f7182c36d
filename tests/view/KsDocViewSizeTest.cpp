// View size, rotation, font size steps and the commands that need no laid-out pages.
#include <gtest/gtest.h>

#include "engine/view/DocViewCommands.h"
#include "engine/view/KsDocView.h"
#include "engine/view/ViewSettingsKeys.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Formats the view's stored size as "WIDTHxHEIGHT".
std::string Size(const KsDocView& view) {
    return std::to_string(view.getWidth()) + "x" + std::to_string(view.getHeight());
}

// Each side is clamped to 80 through 3000. For example, 3200 becomes 3000, 79 becomes 80, and both
// 0 and -4 become 80. Page rect 0 then covers the whole view.
TEST(KsDocViewSize, ResizeKeepsSidesBetween80And3000) {
    struct Case {
        int width, height;
        const char* stored;
    };
    const Case cases[] = {{3200, 2000, "3000x2000"}, {79, 500, "80x500"},
                          {600, 800, "600x800"},     {0, -4, "80x80"},
                          {3000, 3001, "3000x3000"}, {1920, 1080, "1920x1080"}};
    for (const Case& c : cases) {
        KsRef<KsDocView> view = MakeRef<KsDocView>();
        view->Resize(c.width, c.height);
        EXPECT_EQ(Size(*view), c.stored) << c.width << "x" << c.height;
        EXPECT_EQ(view->getPageRect(0), (KsRect{0, 0, view->getWidth(), view->getHeight()}));
    }
}

// The first Resize sets the size, so the second is identical and must log the "not changed" line
// exactly once.
TEST(KsDocViewSize, TheSameSizeTwiceChangesNothing) {
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    view->makeMessageDocument(U16("Title"), U16("Text"));
    view->Resize(600, 800);
    CapturedLog log;
    view->Resize(600, 800);
    EXPECT_EQ(log.count("Size is not changed: 600x800"), 1);
}

// Odd angles swap width and height, and a Resize made while turned has its arguments swapped too.
// Turning to the same angle twice changes nothing.
TEST(KsDocViewSize, TurnedViewsSwapTheirSides) {
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    view->Resize(600, 800);
    view->rotateTo(1);
    EXPECT_EQ(Size(*view), "800x600");
    EXPECT_EQ(view->getSettings()->readIntOr(PROP_ROTATE_ANGLE, -1), 1);
    // With the view turned, the window's size is swapped.
    view->Resize(600, 800);
    EXPECT_EQ(Size(*view), "800x600");
    // 1 -> 2 turns the sides back (compared with the size before the turn).
    view->rotateTo(2);
    EXPECT_EQ(Size(*view), "600x800");
    view->rotateTo(3);
    EXPECT_EQ(Size(*view), "800x600");
    view->rotateTo(3);
    EXPECT_EQ(Size(*view), "800x600");
    view->rotateTo(0);
    EXPECT_EQ(Size(*view), "600x800");
    // Commands: a turn by 0 means one quarter, turns wrap.
    view->doCommand(DCMD_TURN_BY, 0);
    EXPECT_EQ(view->getRotateAngle(), 1);
    // From angle 1, a turn by 7 gives 8, which wraps to 0.
    view->doCommand(DCMD_TURN_BY, 7);
    EXPECT_EQ(view->getRotateAngle(), 0);
    // 6 wraps to angle 2, an even angle, so the sides are back to 600x800.
    view->doCommand(DCMD_TURN_TO, 6);
    EXPECT_EQ(view->getRotateAngle(), 2);
    EXPECT_EQ(Size(*view), "600x800");
}

// Starting at 24, the size steps up through 29, 33, 39 and 44 and then stays at 44. It steps down
// through 22, 20 and 18 and then stays at 18. chooseFontSize(27) picks 29, which is 2 away, over
// 24, which is 3 away.
TEST(KsDocViewSize, FontSizeSteps) {
    ScopedFontManager fonts(AllShippedFonts());
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    ASSERT_TRUE(view->getMainFont());
    EXPECT_EQ(view->getFontSize(), 24);
    const int up[] = {29, 33, 39, 44, 44};
    for (int expected : up) {
        view->doCommand(DCMD_FONT_UP, 0);
        EXPECT_EQ(view->getFontSize(), expected);
    }
    EXPECT_EQ(view->getSettings()->readIntOr(PROP_FONT_SIZE, 0), 44);
    const int down[] = {39, 33, 29, 24, 22, 20, 18, 18};
    for (int expected : down) {
        view->doCommand(DCMD_FONT_DOWN, 0);
        EXPECT_EQ(view->getFontSize(), expected);
    }
    view->chooseFontSize(27);
    EXPECT_EQ(view->getFontSize(), 29);
}

TEST(KsDocViewSize, FontStepsNeedAFont) {
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    // With a font already installed elsewhere, the font-less case cannot be tested, so the test is
    // skipped.
    if (view->getMainFont()) GTEST_SKIP() << "a font manager is installed";
    view->doCommand(DCMD_FONT_UP, 0);
    // With no font, the step up leaves the size at its default of 24.
    EXPECT_EQ(view->getFontSize(), 24);
}

// A 1000x700 view in page mode shows two pages of 494 pixels each, with 12 pixels between them
// (494 to 506). Turning it to 700x1000 portrait brings it back to one page.
TEST(KsDocViewSize, TwoPagesNeedPageModeAndALandscapeView) {
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    view->makeMessageDocument(U16("Title"), U16("Text"));
    view->Resize(1000, 700);
    EXPECT_EQ(view->visiblePages(), 1);  // scroll mode
    view->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
    EXPECT_EQ(view->getViewMode(), KsViewMode::Pages);
    EXPECT_EQ(view->getSettings()->readIntOr(PROP_PAGE_VIEW_MODE, -1), 1);
    EXPECT_EQ(view->visiblePages(), 2);
    view->checkRender();
    EXPECT_EQ(view->getPageRect(0), (KsRect{0, 0, 494, 700}));
    EXPECT_EQ(view->getPageRect(1), (KsRect{506, 0, 1000, 700}));
    view->Resize(700, 1000);
    EXPECT_EQ(view->visiblePages(), 1);
}

// With no document, page commands return 0 and move nothing, and the scroll state is {0, 0, 1, 0}.
// Commands the view does not know return 1.
TEST(KsDocViewSize, EmptyViewsAnswerWithoutPages) {
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    view->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
    EXPECT_EQ(view->pageTotal(), 0);
    EXPECT_FALSE(view->showPage(3, Remember::Yes));
    EXPECT_EQ(view->doCommand(DCMD_PAGE_FORWARD, 1), 0);
    EXPECT_EQ(view->doCommand(DCMD_TO_PAGE, 2), 0);
    view->refreshScrollState();
    EXPECT_EQ(view->getScrollState(), (KsScrollState{0, 0, 1, 0}));
    EXPECT_EQ(U8(view->getPositionText()), "");
    EXPECT_FALSE(view->isLayoutValid());
    // Unknown commands do nothing and answer 1.
    EXPECT_EQ(view->doCommand(124, 0), 1);
    EXPECT_EQ(view->doCommand(99, 0), 1);
    EXPECT_EQ(view->doCommand(1000, 0), 1);
}

}  // namespace
