#pragma once

// The toolkit side of FrameWindow, shared by the platform files only.
#include <wx/frame.h>
#include <wx/menu.h>

#include <map>
#include <vector>

class FrameWindow;
class MPCStatusBar;

class WxReaderFrame;

struct FrameWindowImpl {
    FrameWindow* owner = nullptr;
    // Null once the toolkit has destroyed the window.
    WxReaderFrame* frame = nullptr;
    // The File menu's recent-files slot: the menu, the position of its first entry, and the
    // ids now listed.
    wxMenu* recentMenu = nullptr;
    size_t recentPosition = 0;
    std::vector<int> recentIds;
    wxMenuItem* recentPlaceholder = nullptr;  // "Recent File", shown while the list is empty
    bool placeholderShown = false;
    // Menu list slots by slot id, filled like the recent files.
    struct MenuList {
        wxMenu* menu = nullptr;
        size_t position = 0;
        std::vector<int> ids;
        wxMenuItem* placeholder = nullptr;
        bool placeholderShown = false;
    };
    std::map<int, MenuList> menuLists;
    // The last rectangle seen while neither maximised nor minimised.
    wxRect normalRect;
    // The frame's status bar (owned by the frame), or null without panes.
    MPCStatusBar* statusBar = nullptr;
    MPCStatusBar* StatusBar() const { return frame ? statusBar : nullptr; }

    // The toolkit takes ids below 0x7FFF only; higher command ids get one of its own.
    std::map<int, int> commandByWxId;
    std::map<int, int> wxIdByCommand;
    int WxId(int commandId);
    int CommandOf(int wxId) const;

    // The keys of SetShortcuts, as the toolkit reports them.
    struct Shortcut {
        int keyCode = 0;
        bool ctrl = false, shift = false, alt = false;
        bool ignoreShift = false;
        int commandId = 0;
        bool onlyFullScreen = false;
    };
    std::vector<Shortcut> shortcuts;
    // The command of the shortcut the key event matches; 0 for none.
    int ShortcutCommand(int keyCode, bool ctrl, bool shift, bool alt, bool fullScreen) const;

    // The toolkit window, or null once it is gone.
    wxFrame* Window() const;
};
