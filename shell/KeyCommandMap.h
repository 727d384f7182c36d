#pragma once

#include "engine/view/DocViewCommands.h"

// Keys the view window reacts to, as the platform layer reports them.
enum class ShellKey {
    Other,
    Backspace,
    Tab,
    Enter,
    Space,
    PageUp,
    PageDown,
    Home,
    End,
    Left,
    Right,
    Up,
    Down,
    KeypadPlus,
    KeypadMinus,
};

// Modifier bits held with a key.
enum ShellKeyModifier : int {
    kModNone = 0,
    kModShift = 1,
    kModCtrl = 2,
    kModAlt = 4,
};

// What a key, a menu command or the wheel asks of the view.
struct ViewAction {
    enum Kind {
        None,         // not ours: the framework's default handling
        Command,      // doCommand(code, param)
        StepFont,     // stepFontSize(param): +1 zooms in, -1 out
        HistoryBack,  // historyBack()
        NextLink,     // nextPageLink(wrap)
        PrevLink,     // prevPageLink(wrap)
        FollowLink,   // followActiveLink()
    };
    Kind kind = None;
    int code = 0;
    int param = 0;

    bool operator==(const ViewAction&) const = default;
    static ViewAction Cmd(int code, int param) { return {Command, code, param}; }
};

// The view window's key-down handling: the reader's keys, plus the desktop habits Space / Right
// (next page) and Shift+Space / Left (previous page). Keys held with Ctrl or Alt are left to the
// menus and accelerators.
ViewAction MapViewKey(ShellKey key, int modifiers);

// The View menu's navigation and zoom commands (ID_* of ShellCommandIds.h); None for the others.
ViewAction MapMenuCommand(int commandId);

// The wheel: one whole notch (120) or more in a direction moves three lines (one screen in page
// mode); see WheelAccumulator for the parts of a notch.
ViewAction MapWheelNotches(int notches);
