#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/WindowPlacement.h"

// The reader's top-level window: menu bar, toolbar, status bar, title, placement, dropped files
// and closing. The shell's frame derives from it and answers the virtual hooks; everything of
// the toolkit stays behind this class.

struct MenuItemSpec {
    // List: a slot filled later by SetMenuList (its id names the slot; its label is shown,
    // greyed, while the list is empty).
    enum Kind { Normal, Check, Separator, RecentFiles, List };
    Kind kind = Normal;
    int id = 0;
    // "&Open...\tCtrl+O": the text after the tab is the item's accelerator.
    std::string label;
    std::string help;  // status bar text while the item is highlighted
};

struct MenuSpec {
    std::string title;  // "&File"
    std::vector<MenuItemSpec> items;
};

// A toolbar button; id 0 is a separator.
struct ToolSpec {
    int id = 0;
    std::string label;    // short name, also the fallback picture's text
    std::string tooltip;  // "Zoom in"
    std::string artId;    // the toolkit's stock picture to use when the theme has it
};

// A key that runs a command wherever the keyboard focus is in the window, ahead of the menus:
// "Ctrl+O", "Ctrl++", "Ctrl+KP_Add", "F11", "Escape" (modifiers "Ctrl+", "Shift+", "Alt+" before
// the key: one character, "F1".."F12", "Escape" or "KP_Add", "KP_Subtract", "KP_0"). Shift is
// not compared for a punctuation key, whose character may need it. `onlyFullScreen`: only while
// the window fills the screen.
struct ShortcutKeys {
    std::string keys;
    int commandId = 0;
    bool onlyFullScreen = false;
};

// A status bar pane; width -1 stretches.
struct StatusPaneSpec {
    int id = 0;
    int width = -1;
};

class ViewWindow;
struct FrameWindowImpl;

class FrameWindow {
public:
    FrameWindow();
    virtual ~FrameWindow();
    FrameWindow(const FrameWindow&) = delete;
    FrameWindow& operator=(const FrameWindow&) = delete;

    // Creates the window (hidden) with its menus, toolbar and status bar. False when the
    // toolkit could not make it.
    bool Create(const std::string& title, const std::vector<MenuSpec>& menus,
                const std::vector<ToolSpec>& tools, const std::vector<StatusPaneSpec>& panes);
    bool IsAlive() const;

    void SetTitle(const std::string& title);
    std::string GetTitle() const;
    // Text of the pane with that id (0: the first pane).
    void SetPaneText(int paneId, const std::string& text);
    std::string GetPaneText(int paneId) const;
    // A link control hosted in the pane; the pane is widened to the control. False (nothing
    // changed) when no pane has the id or the pane hosts a control already.
    bool AddPaneLink(int paneId, const std::string& caption, const std::string& url);
    void SetMenuCheck(int commandId, bool checked);
    // Greys a command out (menu item and toolbar button) or enables it again.
    void EnableCommand(int commandId, bool enabled);
    // Fills the recent-files slot of the menus with entries "&1 PATH" ... whose commands are
    // firstCommandId, firstCommandId + 1, ...
    void SetRecentFiles(const std::vector<std::string>& paths, int firstCommandId);
    // Fills the menu list slot `slotId` with items (command id, label).
    void SetMenuList(int slotId, const std::vector<std::pair<int, std::string>>& items);

    // The current placement (normal rectangle in screen pixels and show state).
    WindowPlacement GetPlacement() const;
    // Moves and sizes the window to the placement's normal rectangle, moved onto a screen
    // when it is off every screen; maximises it when the placement says so.
    void SetPlacement(const WindowPlacement& placement);
    // Work areas of the screens, the primary first.
    static std::vector<ScreenRect> ScreenAreas();

    // Keys that run commands (replacing the earlier list). False when one is not understood.
    bool SetShortcuts(const std::vector<ShortcutKeys>& shortcuts);
    // Full screen: the window covers the screen without its bars and frame.
    void SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;

    void Show();
    void AcceptDroppedFiles();
    // Asks the window to close; `force` closes it without OnCloseRequest's veto.
    void Close(bool force);
    // The native window handle (a GtkWidget*), for outside libraries.
    void* NativeHandle() const;

    // The client area's child: the view window is created into it.
    FrameWindowImpl& Impl() { return *impl_; }

protected:
    // A menu, toolbar or accelerator command.
    virtual void OnCommand(int /*commandId*/) {}
    // False keeps the window open.
    virtual bool OnCloseRequest() { return true; }
    // Just before the window is destroyed (after a close was accepted).
    virtual void OnBeforeDestroy() {}
    // Files dropped onto the window, in UTF-8.
    virtual void OnFilesDropped(const std::vector<std::string>& /*paths*/) {}

private:
    friend struct FrameWindowImpl;
    friend class WxReaderFrame;
    std::unique_ptr<FrameWindowImpl> impl_;
};
