/*
 * Connects the toolkit-neutral ViewWindow to wxWidgets. Create builds a host window that holds a
 * WxViewPanel and a vertical wxScrollBar side by side. The panel turns wx paint, size, key, wheel,
 * mouse, capture-lost and scroll events into calls on the owning ViewWindow's virtual handlers.
 * ViewWindowImpl is the state both sides share: the owner, the panel pointer and a weak reference
 * to the scroll bar. Either side may be destroyed first, and each one cuts its link to the other.
 * The ViewWindow methods that touch the panel check that pointer first and do nothing once it is
 * null.
 */
#include "shell/platform/ViewWindow.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/rawbmp.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "shell/platform/FrameWindow.h"
#include "shell/platform/FrameWindowImpl.h"

namespace {

// Folds each numeric-keypad code onto the same ShellKey as its main-key twin; WXK_ADD and
// WXK_SUBTRACT also map to KeypadPlus/KeypadMinus. Every unlisted code, letters included, becomes
// Other.
ShellKey KeyOf(const wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_BACK:
            return ShellKey::Backspace;
        case WXK_TAB:
            return ShellKey::Tab;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            return ShellKey::Enter;
        case WXK_SPACE:
            return ShellKey::Space;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP:
            return ShellKey::PageUp;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN:
            return ShellKey::PageDown;
        case WXK_HOME:
        case WXK_NUMPAD_HOME:
            return ShellKey::Home;
        case WXK_END:
        case WXK_NUMPAD_END:
            return ShellKey::End;
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            return ShellKey::Left;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
            return ShellKey::Right;
        case WXK_UP:
        case WXK_NUMPAD_UP:
            return ShellKey::Up;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN:
            return ShellKey::Down;
        case WXK_ADD:
        case WXK_NUMPAD_ADD:
            return ShellKey::KeypadPlus;
        case WXK_SUBTRACT:
        case WXK_NUMPAD_SUBTRACT:
            return ShellKey::KeypadMinus;
        default:
            return ShellKey::Other;
    }
}

// Builds a bit set of kMod flags, e.g. Shift with Ctrl gives kModShift | kModCtrl; no other
// modifier key is reported.
int ModifiersOf(const wxKeyboardState& state) {
    int modifiers = kModNone;
    if (state.ShiftDown()) modifiers |= kModShift;
    if (state.ControlDown()) modifiers |= kModCtrl;
    if (state.AltDown()) modifiers |= kModAlt;
    return modifiers;
}

// Lives for one paint and holds the DC by reference, so it must not outlive the wxPaintDC it was
// built on; size_ is the client size that Fill covers.
class DcPainter final : public ViewPainter {
public:
    DcPainter(wxDC& dc, wxSize size) : dc_(dc), size_(size) {}

    void DrawPixels(const uint32_t* pixels, int width, int height, std::ptrdiff_t stride) override {
        // Rejects null or empty input and any stride whose magnitude is below the width, since
        // rows would then overlap; a negative stride of at least the width walks a
        // bottom-row-first buffer upward from the given top row.
        if (!pixels || width <= 0 || height <= 0 || (stride < width && stride > -width)) return;
        // A 24-bit bitmap carries no alpha, which is how the top byte of each source pixel is
        // dropped.
        wxBitmap bitmap(width, height, 24);
        wxNativePixelData data(bitmap);
        if (!data) return;
        wxNativePixelData::Iterator row(data);
        for (int y = 0; y < height; ++y) {
            wxNativePixelData::Iterator pixel = row;
            // With width 100 and stride -100, row 2 starts 200 pixels before `pixels`.
            const uint32_t* source = pixels + y * stride;
            for (int x = 0; x < width; ++x, ++pixel) {
                pixel.Red() = (source[x] >> 16) & 0xFF;
                pixel.Green() = (source[x] >> 8) & 0xFF;
                pixel.Blue() = source[x] & 0xFF;
            }
            // The destination iterator steps by the bitmap's own row pitch, independent of the
            // source stride.
            row.OffsetY(data, 1);
        }
        // Drawn at the origin with no mask; parts of the window outside width by height are not
        // touched by this call.
        dc_.DrawBitmap(bitmap, 0, 0, false);
    }

    void Fill(uint32_t rgb) override {
        const wxColour colour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        dc_.SetPen(*wxTRANSPARENT_PEN);
        dc_.SetBrush(wxBrush(colour));
        // Covers the client size captured at construction, which is the whole window because the
        // panel has no border.
        dc_.DrawRectangle(0, 0, size_.x, size_.y);
    }

private:
    wxDC& dc_;
    wxSize size_;
};

}  // namespace

// The wx window that takes input and paints. impl_ points back to the shared state; Detach nulls
// it when the ViewWindow is destroyed first, and every handler then finds no owner. OnScroll is
// public because Create binds it on the scroll bar.
class WxViewPanel : public wxWindow {
public:
    WxViewPanel(wxWindow* parent, ViewWindowImpl& impl);
    ~WxViewPanel() override;
    void Detach() { impl_ = nullptr; }
    void OnScroll(wxScrollEvent& event);

private:
    ViewWindow* Owner() const;
    void OnPaint(wxPaintEvent&);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent&);

    ViewWindowImpl* impl_;
};

// owner is set by ViewWindow's constructor and panel by Create; the panel's destructor clears
// panel again.
struct ViewWindowImpl {
    ViewWindow* owner = nullptr;
    WxViewPanel* panel = nullptr;
    // Beside the panel, not inside it: the panel's client area is exactly the page area, so the
    // window shows the same pixels as the page image of its size.
    wxWeakRef<wxScrollBar> scrollBar;
};

WxViewPanel::WxViewPanel(wxWindow* parent, ViewWindowImpl& impl)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE),
      impl_(&impl) {
    // The paint covers the whole window: no erasing first, so pages do not flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // wxWANTS_CHARS above lets Tab and Enter reach OnKeyDown instead of being used for dialog
    // navigation.
    Bind(wxEVT_PAINT, &WxViewPanel::OnPaint, this);
    Bind(wxEVT_SIZE, &WxViewPanel::OnSize, this);
    Bind(wxEVT_KEY_DOWN, &WxViewPanel::OnKeyDown, this);
    Bind(wxEVT_MOUSEWHEEL, &WxViewPanel::OnWheel, this);
    Bind(wxEVT_LEFT_DOWN, &WxViewPanel::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &WxViewPanel::OnMouse, this);
    Bind(wxEVT_MOTION, &WxViewPanel::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &WxViewPanel::OnCaptureLost, this);
}

WxViewPanel::~WxViewPanel() {
    // Tells the ViewWindow its panel is gone so its methods stop using it; skipped once detached,
    // when the impl may no longer exist.
    if (impl_) impl_->panel = nullptr;
}

ViewWindow* WxViewPanel::Owner() const {
    return impl_ ? impl_->owner : nullptr;
}

// A detached panel still answers paints, with plain white, so no stale page pixels remain.
void WxViewPanel::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    DcPainter painter(dc, GetClientSize());
    if (ViewWindow* owner = Owner())
        owner->OnPaint(painter);
    else
        painter.Fill(0xFFFFFF);
}

void WxViewPanel::OnSize(wxSizeEvent& event) {
    // Skipped first so other size handlers and the toolkit default still run; the owner gets the
    // new client size.
    event.Skip();
    if (ViewWindow* owner = Owner()) {
        const wxSize size = GetClientSize();
        owner->OnSize(size.x, size.y);
    }
}

void WxViewPanel::OnKeyDown(wxKeyEvent& event) {
    ViewWindow* owner = Owner();
    // A key the owner does not handle is skipped, so wx goes on with its default processing.
    if (!owner || !owner->OnKeyDown(KeyOf(event), ModifiersOf(event))) event.Skip();
}

void WxViewPanel::OnWheel(wxMouseEvent& event) {
    // Only the vertical wheel is handled; horizontal scrolling goes on untouched.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        event.Skip();
        return;
    }
    // wx reports rotation in units of the device's delta; bring it to 1/120 notches.
    const int delta = event.GetWheelDelta() > 0
                          ? event.GetWheelRotation() * 120 / event.GetWheelDelta()
                          : event.GetWheelRotation();
    // delta is now in 1/120 notch units: rotation 240 with a device delta of 120 gives 240, two
    // notches; rotation 30 with a delta of 60 gives 60, half a notch. A zero device delta passes
    // the rotation through instead of dividing by it.
    ViewWindow* owner = Owner();
    if (!owner || !owner->OnWheel(delta)) event.Skip();
}

void WxViewPanel::OnMouse(wxMouseEvent& event) {
    // Skipped first so the default handling of clicks and motion happens whatever the owner does.
    event.Skip();
    ViewWindow* owner = Owner();
    if (!owner) return;
    const ViewPoint point{event.GetX(), event.GetY()};
    if (event.GetEventType() == wxEVT_LEFT_DOWN) {
        // Focus follows a click so that later keys reach OnKeyDown.
        SetFocus();
        owner->OnLeftDown(point);
    } else if (event.GetEventType() == wxEVT_LEFT_UP) {
        owner->OnLeftUp(point);
    } else {
        // Only motion arrives here, since just three mouse event types are bound to this handler;
        // leftHeld tells a drag from hovering.
        owner->OnMouseMove(point, event.LeftIsDown());
    }
}

// Lets the owner end a drag whose button release this panel will not see.
void WxViewPanel::OnCaptureLost(wxMouseCaptureLostEvent&) {
    if (ViewWindow* owner = Owner()) owner->OnCaptureLost();
}

void WxViewPanel::OnScroll(wxScrollEvent& event) {
    ViewWindow* owner = Owner();
    if (!owner) {
        event.Skip();
        return;
    }
    const wxEventType type = event.GetEventType();
    // THUMBRELEASE, the one bound type without a branch below, reaches the owner as ThumbPosition
    // with the final thumb place.
    ScrollAction action = ScrollAction::ThumbPosition;
    if (type == wxEVT_SCROLL_TOP)
        action = ScrollAction::Top;
    else if (type == wxEVT_SCROLL_BOTTOM)
        action = ScrollAction::Bottom;
    else if (type == wxEVT_SCROLL_LINEUP)
        action = ScrollAction::LineUp;
    else if (type == wxEVT_SCROLL_LINEDOWN)
        action = ScrollAction::LineDown;
    else if (type == wxEVT_SCROLL_PAGEUP)
        action = ScrollAction::PageUp;
    else if (type == wxEVT_SCROLL_PAGEDOWN)
        action = ScrollAction::PageDown;
    else if (type == wxEVT_SCROLL_THUMBTRACK)
        action = ScrollAction::ThumbTrack;
    // The event's position goes along for every action, though the header gives it a meaning only
    // for ThumbTrack and ThumbPosition.
    if (!owner->OnScroll(action, event.GetPosition())) event.Skip();
    // Keys keep going to the pages after the scroll bar was used.
    SetFocus();
}

// owner is set here, before any panel exists, so that the panel can reach back as soon as Create
// makes it.
ViewWindow::ViewWindow() : impl_(std::make_unique<ViewWindowImpl>()) {
    impl_->owner = this;
}

ViewWindow::~ViewWindow() {
    // Detaches first so no later event calls a virtual handler of the view being destroyed; the
    // panel itself stays in the wx window tree, so a capture it holds is released here.
    if (WxViewPanel* panel = impl_->panel) {
        panel->Detach();
        if (panel->HasCapture()) panel->ReleaseMouse();
    }
}

bool ViewWindow::Create(FrameWindow& frame) {
    // Refuses a dead frame. On success the host, panel and scroll bar belong to wx's window tree
    // under the frame's window.
    if (!frame.IsAlive()) return false;
    // The frame's one child: the pages and, at their right, the scroll bar.
    wxWindow* host = new wxWindow(frame.Impl().Window(), wxID_ANY);
    WxViewPanel* panel = new WxViewPanel(host, *impl_);
    wxScrollBar* scrollBar =
        new wxScrollBar(host, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    // THUMBRELEASE is bound as well and is reported as ThumbPosition.
    for (const auto type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP,
                            wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
                            wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE})
        scrollBar->Bind(type, &WxViewPanel::OnScroll, panel);
    // Proportion 1 gives the panel all the width the scroll bar's fixed width leaves.
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(panel, 1, wxEXPAND);
    sizer->Add(scrollBar, 0, wxEXPAND);
    host->SetSizer(sizer);
    impl_->panel = panel;
    impl_->scrollBar = scrollBar;
    // Disabled until a book gives it something to scroll; it keeps its place so that the page
    // width never changes with it.
    scrollBar->SetScrollbar(0, 1, 1, 1);
    scrollBar->Disable();
    // Lays the frame's window out again so that the new host gets its size.
    frame.Impl().Window()->Layout();
    panel->SetFocus();
    return true;
}

bool ViewWindow::IsAlive() const {
    return impl_->panel != nullptr;
}

void ViewWindow::Invalidate() {
    if (impl_->panel) impl_->panel->Refresh(false);
}

int ViewWindow::ClientWidth() const {
    return impl_->panel ? impl_->panel->GetClientSize().x : 0;
}

int ViewWindow::ClientHeight() const {
    return impl_->panel ? impl_->panel->GetClientSize().y : 0;
}

bool ViewWindow::ClientScreenRect(int& x, int& y, int& width, int& height) const {
    // Outputs are zeroed first so callers see zeros whenever false is returned.
    x = y = width = height = 0;
    if (!impl_->panel || !impl_->panel->IsShownOnScreen()) return false;
    const wxPoint origin = impl_->panel->ClientToScreen(wxPoint(0, 0));
    const wxSize size = impl_->panel->GetClientSize();
    x = origin.x;
    y = origin.y;
    width = size.x;
    height = size.y;
    return true;
}

void ViewWindow::SetVerticalScroll(int position, int maximum, int pageSize) {
    wxScrollBar* scrollBar = impl_->scrollBar.get();
    if (!impl_->panel || !scrollBar) return;
    // Nothing to scroll: the bar is reset and disabled but stays in the layout, so the page width
    // does not change.
    if (maximum <= 0) {
        scrollBar->SetScrollbar(0, 1, 1, 1);
        scrollBar->Disable();
        return;
    }
    // The toolkit's range counts the thumb: positions run 0 .. range - thumb.
    const int thumb = pageSize < 1 ? 1 : pageSize;
    scrollBar->Enable();
    scrollBar->SetScrollbar(position, thumb, maximum + thumb, thumb);
}

void ViewWindow::CaptureMouse() {
    // Avoids capturing twice, which wx keeps as nested captures that each need a release.
    if (impl_->panel && !impl_->panel->HasCapture()) impl_->panel->CaptureMouse();
}

void ViewWindow::ReleaseMouse() {
    if (impl_->panel && impl_->panel->HasCapture()) impl_->panel->ReleaseMouse();
}

bool ViewWindow::HasCapture() const {
    return impl_->panel && impl_->panel->HasCapture();
}

ViewPoint ViewWindow::PointerPosition() const {
    if (!impl_->panel) return {};
    // Reads the global pointer position, so this works between mouse events too; the point may lie
    // outside the client area.
    const wxPoint point = impl_->panel->ScreenToClient(wxGetMousePosition());
    return {point.x, point.y};
}

void ViewWindow::SetPointerShape(PointerShape shape) {
    // Only Hand gives the hand cursor; every other shape shows the arrow.
    if (impl_->panel)
        impl_->panel->SetCursor(
            wxCursor(shape == PointerShape::Hand ? wxCURSOR_HAND : wxCURSOR_ARROW));
}

void ViewWindow::SetFocus() {
    if (impl_->panel) impl_->panel->SetFocus();
}
