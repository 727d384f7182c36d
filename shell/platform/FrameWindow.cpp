/*
 * Builds the reader's top-level wxFrame from menu, tool and status pane specs and routes its
 * events back to FrameWindow's virtual hooks through the FrameWindowImpl they share. WxReaderFrame
 * points at the impl and the impl points at the frame; Detach cuts both links, so whichever goes
 * first, the toolkit window or the FrameWindow, leaves the other unable to call into it. Command
 * ids are turned into toolkit ids by WxId and back by CommandOf. Keys are matched against the
 * shortcut list in the char hook before the menus see them. Recent-file and list slots keep a
 * greyed placeholder item that is put in or taken out as their list becomes empty or not.
 */
#include "shell/platform/FrameWindow.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/hyperlink.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <cctype>
#include <cstdlib>

#include "shell/platform/FrameWindowImpl.h"
#include "shell/platform/MPCStatusBar.h"

namespace {

// Side in pixels of every toolbar picture, stock or drawn.
constexpr int kToolSide = 32;

wxString Wx(const std::string& utf8) {
    return wxString::FromUTF8(utf8.c_str());
}

// A plain picture with the button's short name, for themes without the stock picture.
wxBitmap TextBitmap(const std::string& label) {
    // A 24-bit bitmap drawn through a memory DC: white background, a black border inset by one
    // pixel, and the label centred in an 8-point font.
    wxBitmap bitmap(kToolSide, kToolSide, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(1, 1, kToolSide - 2, kToolSide - 2);
    dc.SetFont(wxFontInfo(8));
    dc.DrawLabel(Wx(label), wxRect(0, 0, kToolSide, kToolSide), wxALIGN_CENTER);
    // Deselecting the bitmap ends the drawing, so the bitmap can be used outside the DC.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxBitmap ToolBitmap(const ToolSpec& tool) {
    // An empty art id and a stock picture the theme lacks (not IsOk) both fall back to the drawn
    // picture.
    if (!tool.artId.empty()) {
        const wxBitmap stock =
            wxArtProvider::GetBitmap(Wx(tool.artId), wxART_TOOLBAR, wxSize(kToolSide, kToolSide));
        if (stock.IsOk()) return stock;
    }
    return TextBitmap(tool.label);
}

}  // namespace

class WxReaderFrame : public wxFrame {
public:
    // The frame has no parent and starts at 800 by 900 pixels; size and move events both go to
    // OnGeometry so that normalRect follows the window.
    WxReaderFrame(FrameWindowImpl& impl, const wxString& title)
        : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(800, 900)), impl_(&impl) {
        Bind(wxEVT_MENU, &WxReaderFrame::OnMenu, this);
        Bind(wxEVT_CLOSE_WINDOW, &WxReaderFrame::OnClose, this);
        Bind(wxEVT_SIZE, &WxReaderFrame::OnGeometry<wxSizeEvent>, this);
        Bind(wxEVT_MOVE, &WxReaderFrame::OnGeometry<wxMoveEvent>, this);
        Bind(wxEVT_CHAR_HOOK, &WxReaderFrame::OnCharHook, this);
    }

    // Detaching here clears the impl's frame pointer, so FrameWindow stops using a window the
    // toolkit is destroying.
    ~WxReaderFrame() override { Detach(); }

    void DropFiles(const std::vector<std::string>& paths) {
        // After Detach impl_ is null and the drop is ignored.
        if (impl_) impl_->owner->OnFilesDropped(paths);
    }

    void Detach() {
        // A second call does nothing; both the frame's destructor and FrameWindow's destructor may
        // call it.
        if (!impl_) return;
        // A placeholder taken out of the menu belongs to no menu and would be lost.
        if (!impl_->placeholderShown) delete impl_->recentPlaceholder;
        impl_->recentPlaceholder = nullptr;
        impl_->recentMenu = nullptr;
        for (auto& [slot, list] : impl_->menuLists)
            if (!list.placeholderShown) delete list.placeholder;
        impl_->menuLists.clear();
        // From here IsAlive is false and every FrameWindow method that needs the window returns
        // early.
        impl_->frame = nullptr;
        impl_ = nullptr;
    }

private:
    void OnMenu(wxCommandEvent& event) {
        // CommandOf turns a toolkit id made by WxId back into the shell's command id.
        if (impl_ && impl_->owner) impl_->owner->OnCommand(impl_->CommandOf(event.GetId()));
    }

    // Every key pressed in the window passes here first.
    void OnCharHook(wxKeyEvent& event) {
        // ShortcutCommand gives 0 when no shortcut matches; a detached frame also gives 0.
        const int command =
            impl_ ? impl_->ShortcutCommand(event.GetKeyCode(), event.RawControlDown(),
                                           event.ShiftDown(), event.AltDown(), IsFullScreen())
                  : 0;
        if (command == 0) {
            // Skipping passes the key on to the focused control and the menus; a matched key is
            // consumed, so a menu accelerator on the same key does not also run.
            event.Skip();
            return;
        }
        impl_->owner->OnCommand(command);
    }

    template <typename Event>
    void OnGeometry(Event& event) {
        // Skipping keeps the toolkit's own handling; normalRect is only taken in the normal state,
        // so the rectangle from before maximising survives for GetPlacement.
        event.Skip();
        if (impl_ && !IsMaximized() && !IsIconized() && !IsFullScreen())
            impl_->normalRect = GetRect();
    }

    void OnClose(wxCloseEvent& event) {
        // A close that cannot be vetoed, as from Close(true), skips OnCloseRequest; a detached
        // frame is destroyed without calling any hook.
        if (impl_ && event.CanVeto() && !impl_->owner->OnCloseRequest()) {
            event.Veto();
            return;
        }
        if (impl_) impl_->owner->OnBeforeDestroy();
        // Destroy deletes the frame later, whose destructor then detaches it.
        Destroy();
    }

    FrameWindowImpl* impl_;
};

namespace {

// Holds the impl by reference; the impl outlives the frame, which may already be gone when files
// arrive.
class FileDropTarget : public wxFileDropTarget {
public:
    explicit FileDropTarget(FrameWindowImpl& impl) : impl_(impl) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        // After Detach the frame pointer is null and the drop is refused.
        if (!impl_.frame) return false;
        std::vector<std::string> paths;
        for (const wxString& name : names)
            paths.push_back(name.utf8_string());
        impl_.frame->DropFiles(paths);
        return true;
    }

private:
    FrameWindowImpl& impl_;
};

}  // namespace

namespace {

// The toolkit's key code of a shortcut's key name; 0 when not understood.
int KeyCodeOf(const std::string& name) {
    // One character: lower-case letters become upper case, as the toolkit reports letter keys,
    // e.g. "o" gives 'O'; any other character is its own code, e.g. "+" gives '+'.
    if (name.size() == 1) {
        const char c = name[0];
        return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : static_cast<unsigned char>(c);
    }
    if (name == "Escape") return WXK_ESCAPE;
    if (name == "KP_Add") return WXK_NUMPAD_ADD;
    if (name == "KP_Subtract") return WXK_NUMPAD_SUBTRACT;
    if (name == "KP_0") return WXK_NUMPAD0;
    // "F11": atoi("11") is 11, giving WXK_F1 + 10; "F13" or "Fx" fall through to 0.
    if (name.size() >= 2 && name[0] == 'F') {
        const int number = std::atoi(name.c_str() + 1);
        if (number >= 1 && number <= 12) return WXK_F1 + number - 1;
    }
    return 0;
}

}  // namespace

int FrameWindowImpl::ShortcutCommand(int keyCode, bool ctrl, bool shift, bool alt,
                                     bool fullScreen) const {
    // The first matching shortcut in list order wins; a later one on the same keys never runs.
    for (const Shortcut& shortcut : shortcuts) {
        if (shortcut.keyCode != keyCode || shortcut.ctrl != ctrl || shortcut.alt != alt) continue;
        // Shift is only compared when the key is not a punctuation character (see SetShortcuts).
        if (!shortcut.ignoreShift && shortcut.shift != shift) continue;
        if (shortcut.onlyFullScreen && !fullScreen) continue;
        return shortcut.commandId;
    }
    return 0;
}

int FrameWindowImpl::WxId(int commandId) {
    // Command ids from 1 to 0x7FFE are used as toolkit ids unchanged; any other id, e.g. 0 or
    // 40000, gets a new control id, stored in both maps so the same command always gets the same
    // toolkit id and CommandOf can reverse it.
    if (commandId > 0 && commandId < 0x7FFF) return commandId;
    const auto known = wxIdByCommand.find(commandId);
    if (known != wxIdByCommand.end()) return known->second;
    const int id = wxWindow::NewControlId();
    wxIdByCommand[commandId] = id;
    commandByWxId[id] = commandId;
    return id;
}

int FrameWindowImpl::CommandOf(int wxId) const {
    const auto known = commandByWxId.find(wxId);
    // An id not in the map is returned as it is, which covers the ids used unchanged.
    return known == commandByWxId.end() ? wxId : known->second;
}

wxFrame* FrameWindowImpl::Window() const {
    return frame;
}

FrameWindow::FrameWindow() : impl_(std::make_unique<FrameWindowImpl>()) {
    // The frame and the drop target reach the virtual hooks through this pointer.
    impl_->owner = this;
}

FrameWindow::~FrameWindow() {
    // Normally the toolkit has destroyed the window already; otherwise it must no longer call us.
    if (WxReaderFrame* frame = impl_->frame) {
        frame->Detach();
        frame->Destroy();
    }
}

bool FrameWindow::Create(const std::string& title, const std::vector<MenuSpec>& menus,
                         const std::vector<ToolSpec>& tools,
                         const std::vector<StatusPaneSpec>& panes) {
    // The frame pointer is set first: the menus, toolbar and status bar below are all made on it.
    impl_->frame = new WxReaderFrame(*impl_, Wx(title));

    auto* bar = new wxMenuBar;
    for (const MenuSpec& spec : menus) {
        auto* menu = new wxMenu;
        for (const MenuItemSpec& item : spec.items) {
            switch (item.kind) {
                case MenuItemSpec::Separator:
                    menu->AppendSeparator();
                    break;
                case MenuItemSpec::Check:
                    menu->AppendCheckItem(impl_->WxId(item.id), Wx(item.label), Wx(item.help));
                    break;
                case MenuItemSpec::Normal:
                    menu->Append(impl_->WxId(item.id), Wx(item.label), Wx(item.help));
                    break;
                // Records the menu and the index where recent entries go; the disabled placeholder
                // holds that index while the list is empty.
                case MenuItemSpec::RecentFiles:
                    impl_->recentMenu = menu;
                    impl_->recentPosition = menu->GetMenuItemCount();
                    impl_->recentPlaceholder = menu->Append(wxID_ANY, Wx(item.label));
                    impl_->recentPlaceholder->Enable(false);
                    impl_->placeholderShown = true;
                    break;
                case MenuItemSpec::List: {
                    // For a List the item id names the slot in menuLists and is not passed through
                    // WxId.
                    FrameWindowImpl::MenuList& list = impl_->menuLists[item.id];
                    list.menu = menu;
                    list.position = menu->GetMenuItemCount();
                    list.placeholder = menu->Append(wxID_ANY, Wx(item.label));
                    list.placeholder->Enable(false);
                    list.placeholderShown = true;
                    break;
                }
            }
        }
        bar->Append(menu, Wx(spec.title));
    }
    impl_->frame->SetMenuBar(bar);

    if (!tools.empty()) {
        wxToolBar* toolbar = impl_->frame->CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL);
        if (!toolbar) return false;
        toolbar->SetToolBitmapSize(wxSize(kToolSide, kToolSide));
        for (const ToolSpec& tool : tools) {
            // Id 0 gives a separator; any other id becomes a button under its toolkit id.
            if (tool.id == 0)
                toolbar->AddSeparator();
            else
                toolbar->AddTool(impl_->WxId(tool.id), Wx(tool.label), ToolBitmap(tool),
                                 Wx(tool.tooltip));
        }
        toolbar->Realize();
    }

    if (!panes.empty()) {
        auto* status = new MPCStatusBar(impl_->frame);
        std::vector<MPCStatusBarPane> specs;
        for (const StatusPaneSpec& pane : panes)
            specs.push_back({pane.id, wxSB_NORMAL, pane.width, ""});
        status->SetPanes(specs);
        impl_->frame->SetStatusBar(status);
        impl_->statusBar = status;
        // Keep the first pane for our texts: menu help goes nowhere rather than over them.
        impl_->frame->SetStatusBarPane(-1);
    }
    return true;
}

bool FrameWindow::IsAlive() const {
    return impl_->frame != nullptr;
}

void FrameWindow::SetTitle(const std::string& title) {
    if (impl_->frame) impl_->frame->SetTitle(Wx(title));
}

std::string FrameWindow::GetTitle() const {
    return impl_->frame ? impl_->frame->GetTitle().utf8_string() : std::string();
}

void FrameWindow::SetPaneText(int paneId, const std::string& text) {
    MPCStatusBar* status = impl_->StatusBar();
    // PaneIndex gives -1 for an unknown id; without a status bar or pane the text is dropped.
    const int index = status ? status->PaneIndex(paneId) : -1;
    if (index >= 0) status->SetStatusText(Wx(text), index);
}

std::string FrameWindow::GetPaneText(int paneId) const {
    MPCStatusBar* status = impl_->StatusBar();
    const int index = status ? status->PaneIndex(paneId) : -1;
    return index >= 0 ? status->GetStatusText(index).utf8_string() : std::string();
}

bool FrameWindow::AddPaneLink(int paneId, const std::string& caption, const std::string& url) {
    MPCStatusBar* status = impl_->StatusBar();
    if (!status || status->PaneIndex(paneId) < 0) return false;
    auto* link = new wxHyperlinkCtrl(status, wxID_ANY, Wx(caption), Wx(url));
    // The frame keeps the link (no auto-delete); its window ends with the bar's.
    if (!status->AddControl(link, paneId, /*autoDelete=*/false)) {
        link->Destroy();
        return false;
    }
    // A link draws no frame: it takes its whole pane, as wide as the link plus a small border.
    status->SetPaneStyle(paneId, wxSB_FLAT);
    status->SetPaneWidth(paneId, link->GetBestSize().GetWidth() + 4);
    return true;
}

void FrameWindow::SetMenuCheck(int commandId, bool checked) {
    if (!impl_->frame) return;
    // The item is found by its toolkit id; a missing or non-checkable item is left as it is.
    if (wxMenuItem* item = impl_->frame->GetMenuBar()->FindItem(impl_->WxId(commandId)))
        if (item->IsCheckable()) item->Check(checked);
}

void FrameWindow::EnableCommand(int commandId, bool enabled) {
    if (!impl_->frame) return;
    const int id = impl_->WxId(commandId);
    if (wxMenuItem* item = impl_->frame->GetMenuBar()->FindItem(id)) item->Enable(enabled);
    // Menu item and toolbar button share the toolkit id, so one command greys both.
    if (wxToolBar* toolbar = impl_->frame->GetToolBar()) toolbar->EnableTool(id, enabled);
}

void FrameWindow::SetRecentFiles(const std::vector<std::string>& paths, int firstCommandId) {
    wxMenu* menu = impl_->recentMenu;
    if (!impl_->frame || !menu) return;
    // Old entries are found again by their command ids, which WxId maps to the same toolkit ids as
    // when they were inserted.
    for (const int id : impl_->recentIds)
        menu->Destroy(impl_->WxId(id));
    impl_->recentIds.clear();
    const bool showPlaceholder = paths.empty();
    // The placeholder moves only when emptiness changes; Remove takes it out without deleting it,
    // which is why Detach deletes a placeholder that is out of its menu.
    if (showPlaceholder != impl_->placeholderShown) {
        if (showPlaceholder)
            menu->Insert(impl_->recentPosition, impl_->recentPlaceholder);
        else
            menu->Remove(impl_->recentPlaceholder);
        impl_->placeholderShown = showPlaceholder;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        // E.g. paths {"/a", "/b"} with firstCommandId 100 give commands 100 and 101, labelled "&1
        // /a" and "&2 /b", inserted at recentPosition and recentPosition + 1, where the
        // placeholder stood.
        const int id = firstCommandId + static_cast<int>(i);
        // "&" in a path would become a mnemonic.
        wxString path = Wx(paths[i]);
        path.Replace("&", "&&");
        menu->Insert(impl_->recentPosition + i, impl_->WxId(id),
                     wxString::Format("&%zu ", i + 1) + path);
        impl_->recentIds.push_back(id);
    }
}

void FrameWindow::SetMenuList(int slotId, const std::vector<std::pair<int, std::string>>& items) {
    const auto found = impl_->menuLists.find(slotId);
    if (!impl_->frame || found == impl_->menuLists.end()) return;
    FrameWindowImpl::MenuList& list = found->second;
    // Same pattern as the recent files: destroy the old items, move the placeholder if emptiness
    // changed, insert the new items at the slot's position.
    for (const int id : list.ids)
        list.menu->Destroy(impl_->WxId(id));
    list.ids.clear();
    const bool showPlaceholder = items.empty();
    if (showPlaceholder != list.placeholderShown) {
        if (showPlaceholder)
            list.menu->Insert(list.position, list.placeholder);
        else
            list.menu->Remove(list.placeholder);
        list.placeholderShown = showPlaceholder;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        // Each item uses its own command id, mapped through WxId like any menu command.
        list.menu->Insert(list.position + i, impl_->WxId(items[i].first), Wx(items[i].second));
        list.ids.push_back(items[i].first);
    }
}

WindowPlacement FrameWindow::GetPlacement() const {
    WindowPlacement placement;
    if (!impl_->frame) return placement;
    wxFrame* frame = impl_->frame;
    // Maximised is checked before iconised, so a window that reports both counts as maximised.
    placement.show = frame->IsMaximized()  ? WindowPlacement::Maximised
                     : frame->IsIconized() ? WindowPlacement::Minimised
                                           : WindowPlacement::Normal;
    // While maximised the toolkit's rectangle is the maximised one; the normal one is kept
    // from before.
    const wxRect rect = frame->IsMaximized() || frame->IsIconized() || frame->IsFullScreen()
                            ? impl_->normalRect
                            : frame->GetRect();
    placement.normal = {rect.x, rect.y, rect.width, rect.height};
    return placement;
}

void FrameWindow::SetPlacement(const WindowPlacement& placement) {
    if (!impl_->frame) return;
    // The saved rectangle is passed through FitOnScreens with the current work areas; the fitted
    // rectangle is also stored as normalRect, so GetPlacement returns it even after maximising.
    const ScreenRect fitted = FitOnScreens(placement.normal, ScreenAreas());
    // With wxSIZE_ALLOW_MINUS_ONE a coordinate of -1 is taken as a position, not as "keep the
    // current value".
    impl_->frame->SetSize(fitted.x, fitted.y, fitted.width, fitted.height, wxSIZE_ALLOW_MINUS_ONE);
    impl_->normalRect = wxRect(fitted.x, fitted.y, fitted.width, fitted.height);
    // A minimised window comes back at its normal place, shown normally.
    if (placement.show == WindowPlacement::Maximised) impl_->frame->Maximize(true);
}

std::vector<ScreenRect> FrameWindow::ScreenAreas() {
    std::vector<ScreenRect> areas;
    // The primary display is put at the front; the others follow in the toolkit's display order.
    const unsigned count = wxDisplay::GetCount();
    for (unsigned i = 0; i < count; ++i) {
        const wxDisplay display(i);
        const wxRect area = display.GetClientArea();
        const ScreenRect rect{area.x, area.y, area.width, area.height};
        if (display.IsPrimary())
            areas.insert(areas.begin(), rect);
        else
            areas.push_back(rect);
    }
    return areas;
}

bool FrameWindow::SetShortcuts(const std::vector<ShortcutKeys>& shortcuts) {
    impl_->shortcuts.clear();
    bool understood = true;
    for (const ShortcutKeys& wanted : shortcuts) {
        FrameWindowImpl::Shortcut shortcut;
        // Modifier prefixes are stripped in any order, e.g. "Ctrl+Shift+F5" sets ctrl and shift
        // and leaves "F5"; the length checks keep a trailing "+" as the key, so "Ctrl++" leaves
        // "+".
        std::string rest = wanted.keys;
        for (;;) {
            if (rest.rfind("Ctrl+", 0) == 0 && rest.size() > 5) {
                shortcut.ctrl = true;
                rest.erase(0, 5);
            } else if (rest.rfind("Shift+", 0) == 0 && rest.size() > 6) {
                shortcut.shift = true;
                rest.erase(0, 6);
            } else if (rest.rfind("Alt+", 0) == 0 && rest.size() > 4) {
                shortcut.alt = true;
                rest.erase(0, 4);
            } else {
                break;
            }
        }
        shortcut.keyCode = KeyCodeOf(rest);
        // A key not understood is left out and the result becomes false, but the other shortcuts
        // are still kept.
        if (shortcut.keyCode == 0) {
            understood = false;
            continue;
        }
        // A single punctuation character, e.g. "+", may need Shift on some layouts, so Shift is
        // then ignored when matching.
        shortcut.ignoreShift =
            rest.size() == 1 && std::ispunct(static_cast<unsigned char>(rest[0]));
        shortcut.commandId = wanted.commandId;
        shortcut.onlyFullScreen = wanted.onlyFullScreen;
        impl_->shortcuts.push_back(shortcut);
    }
    return understood;
}

void FrameWindow::SetFullScreen(bool fullScreen) {
    if (impl_->frame) impl_->frame->ShowFullScreen(fullScreen);
}

bool FrameWindow::IsFullScreen() const {
    return impl_->frame && impl_->frame->IsFullScreen();
}

void FrameWindow::Show() {
    if (!impl_->frame) return;
    impl_->frame->Show(true);
    // Raise brings the shown window in front of others.
    impl_->frame->Raise();
}

void FrameWindow::AcceptDroppedFiles() {
    // The toolkit window owns the drop target from here; the target reaches the frame through the
    // impl.
    if (impl_->frame) impl_->frame->SetDropTarget(new FileDropTarget(*impl_));
}

void FrameWindow::Close(bool force) {
    // With force true the close event cannot be vetoed, so OnClose skips OnCloseRequest.
    if (impl_->frame) impl_->frame->Close(force);
}

void* FrameWindow::NativeHandle() const {
    // Null once the window is gone.
    return impl_->frame ? static_cast<void*>(impl_->frame->GetHandle()) : nullptr;
}
