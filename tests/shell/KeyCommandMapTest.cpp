/*
 * Tests the pure mapping from keys, menu command ids and mouse wheel notches to a ViewAction the
 * reader view carries out. A table of key cases drives a parameterised test, and each instance is
 * named from the case's own text. An empty ViewAction stands for input the view does not handle
 * and leaves to the window.
 */
#include "shell/KeyCommandMap.h"

#include <gtest/gtest.h>

#include "shell/ShellCommandIds.h"
#include "tests/support/TestSupport.h"

namespace {

// One row of the key table: `what` both describes the case and names its test instance.
struct KeyCase {
    const char* what;
    ShellKey key;
    int modifiers;
    ViewAction expected;
};

// Space, Right and Left turn pages like Page Down and Page Up, Shift reverses Space but not Page
// Down, and any Ctrl or Alt chord maps to the empty action.
const KeyCase kKeyCases[] = {
    {"Backspace goes back in history", ShellKey::Backspace, kModNone, {ViewAction::HistoryBack}},
    {"Tab selects the next link", ShellKey::Tab, kModNone, {ViewAction::NextLink}},
    {"Shift Tab selects the previous link", ShellKey::Tab, kModShift, {ViewAction::PrevLink}},
    {"Enter follows the link", ShellKey::Enter, kModNone, {ViewAction::FollowLink}},
    {"Page Up", ShellKey::PageUp, kModNone, ViewAction::Cmd(DCMD_PAGE_BACK, 1)},
    {"Page Down", ShellKey::PageDown, kModNone, ViewAction::Cmd(DCMD_PAGE_FORWARD, 1)},
    {"End", ShellKey::End, kModNone, ViewAction::Cmd(DCMD_TO_END, 0)},
    {"Home", ShellKey::Home, kModNone, ViewAction::Cmd(DCMD_TO_START, 0)},
    {"Up", ShellKey::Up, kModNone, ViewAction::Cmd(DCMD_LINE_BACK, 1)},
    {"Down", ShellKey::Down, kModNone, ViewAction::Cmd(DCMD_LINE_FORWARD, 1)},
    {"keypad plus zooms in", ShellKey::KeypadPlus, kModNone, {ViewAction::StepFont, 0, 1}},
    {"keypad minus zooms out", ShellKey::KeypadMinus, kModNone, {ViewAction::StepFont, 0, -1}},
    {"Space turns to the next page", ShellKey::Space, kModNone,
     ViewAction::Cmd(DCMD_PAGE_FORWARD, 1)},
    {"Shift Space turns back", ShellKey::Space, kModShift, ViewAction::Cmd(DCMD_PAGE_BACK, 1)},
    {"Right turns to the next page", ShellKey::Right, kModNone,
     ViewAction::Cmd(DCMD_PAGE_FORWARD, 1)},
    {"Left turns back", ShellKey::Left, kModNone, ViewAction::Cmd(DCMD_PAGE_BACK, 1)},
    {"Shift keeps Page Down", ShellKey::PageDown, kModShift, ViewAction::Cmd(DCMD_PAGE_FORWARD, 1)},
    {"Ctrl is left to the accelerators", ShellKey::Home, kModCtrl, {}},
    {"Alt is left to the menus", ShellKey::Down, kModAlt, {}},
    {"other keys are not ours", ShellKey::Other, kModNone, {}},
};

// Runs once for each row of kKeyCases.
class MapViewKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(MapViewKeyTest, GivesTheReadersAction) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(MapViewKey(c.key, c.modifiers), c.expected);
}

// The lambda builds each instance's name from the row's `what` text through TestCaseName.
INSTANTIATE_TEST_SUITE_P(Keys, MapViewKeyTest, testing::ValuesIn(kKeyCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

// Menu ids with no reader-view meaning, such as open or copy, map to the empty action.
TEST(MapMenuCommand, ViewMenuCommands) {
    EXPECT_EQ(MapMenuCommand(ID_ZOOM_IN), (ViewAction{ViewAction::StepFont, 0, 1}));
    EXPECT_EQ(MapMenuCommand(ID_ZOOM_OUT), (ViewAction{ViewAction::StepFont, 0, -1}));
    EXPECT_EQ(MapMenuCommand(ID_NEXT_PAGE), ViewAction::Cmd(DCMD_PAGE_FORWARD, 1));
    EXPECT_EQ(MapMenuCommand(ID_PREVIOUS_PAGE), ViewAction::Cmd(DCMD_PAGE_BACK, 1));
    EXPECT_EQ(MapMenuCommand(ID_FIRST_PAGE), ViewAction::Cmd(DCMD_TO_START, 0));
    EXPECT_EQ(MapMenuCommand(ID_LAST_PAGE), ViewAction::Cmd(DCMD_TO_END, 0));
    EXPECT_EQ(MapMenuCommand(ID_PAGE_VIEW), ViewAction::Cmd(DCMD_SWITCH_VIEW_MODE, 0));
    EXPECT_EQ(MapMenuCommand(ID_FILE_OPEN), ViewAction{});
    EXPECT_EQ(MapMenuCommand(ID_COPY), ViewAction{});
}

// A negative count, towards the user, moves forward and a positive one moves back.
TEST(MapWheelNotches, TowardsTheUserMovesForwardThreeLines) {
    EXPECT_EQ(MapWheelNotches(-1), ViewAction::Cmd(DCMD_LINE_FORWARD, 3));
    // Two notches at once still send one command, as one notch does.
    EXPECT_EQ(MapWheelNotches(-2), ViewAction::Cmd(DCMD_LINE_FORWARD, 3));
    // The size of the count is ignored: any nonzero count gives exactly three lines.
    EXPECT_EQ(MapWheelNotches(1), ViewAction::Cmd(DCMD_LINE_BACK, 3));
    // Zero notches send nothing.
    EXPECT_EQ(MapWheelNotches(0), ViewAction{});
}

}  // namespace
