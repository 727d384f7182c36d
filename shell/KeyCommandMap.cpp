/*
 * Turns the view window's key presses, View menu commands and wheel turns into one ViewAction
 * each, so a single dispatcher can act on all three. An empty ViewAction (None) means the input is
 * not handled here. Page and line moves become document commands with a count of 1, and the jumps
 * to start and end get a count of 0. Zoom becomes a font step of plus or minus one.
 */
#include "shell/KeyCommandMap.h"

#include "shell/ShellCommandIds.h"

namespace {

// Lines moved by one notch of the wheel; in page mode a line command moves a whole screen.
constexpr int kWheelLines = 3;

}  // namespace

ViewAction MapViewKey(ShellKey key, int modifiers) {
    // Any Ctrl or Alt combination returns None before the switch, even with Shift held. Shift
    // itself only changes Tab and Space, so Shift+Down still moves one line forward.
    if (modifiers & (kModCtrl | kModAlt)) return {};
    const bool shift = (modifiers & kModShift) != 0;
    switch (key) {
        case ShellKey::Backspace:
            return {ViewAction::HistoryBack};
        case ShellKey::Tab:
            return {shift ? ViewAction::PrevLink : ViewAction::NextLink};
        case ShellKey::Enter:
            return {ViewAction::FollowLink};
        case ShellKey::PageUp:
        case ShellKey::Left:
            return ViewAction::Cmd(DCMD_PAGE_BACK, 1);
        case ShellKey::PageDown:
        case ShellKey::Right:
            return ViewAction::Cmd(DCMD_PAGE_FORWARD, 1);
        case ShellKey::Space:
            return ViewAction::Cmd(shift ? DCMD_PAGE_BACK : DCMD_PAGE_FORWARD, 1);
        case ShellKey::End:
            return ViewAction::Cmd(DCMD_TO_END, 0);
        case ShellKey::Home:
            return ViewAction::Cmd(DCMD_TO_START, 0);
        case ShellKey::Up:
            return ViewAction::Cmd(DCMD_LINE_BACK, 1);
        case ShellKey::Down:
            return ViewAction::Cmd(DCMD_LINE_FORWARD, 1);
        case ShellKey::KeypadPlus:
            return {ViewAction::StepFont, 0, +1};
        case ShellKey::KeypadMinus:
            return {ViewAction::StepFont, 0, -1};
        case ShellKey::Other:
            break;
    }
    return {};
}

ViewAction MapMenuCommand(int commandId) {
    switch (commandId) {
        case ID_ZOOM_IN:
            return {ViewAction::StepFont, 0, +1};
        case ID_ZOOM_OUT:
            return {ViewAction::StepFont, 0, -1};
        case ID_NEXT_PAGE:
            return ViewAction::Cmd(DCMD_PAGE_FORWARD, 1);
        case ID_PREVIOUS_PAGE:
            return ViewAction::Cmd(DCMD_PAGE_BACK, 1);
        case ID_FIRST_PAGE:
            return ViewAction::Cmd(DCMD_TO_START, 0);
        case ID_LAST_PAGE:
            return ViewAction::Cmd(DCMD_TO_END, 0);
        case ID_PAGE_VIEW:
            return ViewAction::Cmd(DCMD_SWITCH_VIEW_MODE, 0);
        default:
            return {};
    }
}

// Only the sign is used: -1 and -4 notches both give DCMD_LINE_FORWARD with 3, and 0 gives None.
ViewAction MapWheelNotches(int notches) {
    if (notches < 0) return ViewAction::Cmd(DCMD_LINE_FORWARD, kWheelLines);
    if (notches > 0) return ViewAction::Cmd(DCMD_LINE_BACK, kWheelLines);
    return {};
}
