#include "shell/platform/ViewWindow.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/rawbmp.h>
#include <wx/window.h>

#include "shell/platform/FrameWindow.h"
#include "shell/platform/FrameWindowImpl.h"

namespace {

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

int ModifiersOf(const wxKeyboardState& state) {
    int modifiers = kModNone;
    if (state.ShiftDown()) modifiers |= kModShift;
    if (state.ControlDown()) modifiers |= kModCtrl;
    if (state.AltDown()) modifiers |= kModAlt;
    return modifiers;
}

class DcPainter final : public ViewPainter {
public:
    DcPainter(wxDC& dc, wxSize size) : dc_(dc), size_(size) {}

    void DrawPixels(const uint32_t* pixels, int width, int height, int stride) override {
        if (!pixels || width <= 0 || height <= 0 || stride < width) return;
        wxBitmap bitmap(width, height, 24);
        wxNativePixelData data(bitmap);
        if (!data) return;
        wxNativePixelData::Iterator row(data);
        for (int y = 0; y < height; ++y) {
            wxNativePixelData::Iterator pixel = row;
            const uint32_t* source = pixels + static_cast<size_t>(y) * stride;
            for (int x = 0; x < width; ++x, ++pixel) {
                pixel.Red() = (source[x] >> 16) & 0xFF;
                pixel.Green() = (source[x] >> 8) & 0xFF;
                pixel.Blue() = source[x] & 0xFF;
            }
            row.OffsetY(data, 1);
        }
        dc_.DrawBitmap(bitmap, 0, 0, false);
    }

    void Fill(uint32_t rgb) override {
        const wxColour colour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        dc_.SetPen(*wxTRANSPARENT_PEN);
        dc_.SetBrush(wxBrush(colour));
        dc_.DrawRectangle(0, 0, size_.x, size_.y);
    }

private:
    wxDC& dc_;
    wxSize size_;
};

}  // namespace

class WxViewPanel : public wxWindow {
public:
    WxViewPanel(wxWindow* parent, ViewWindowImpl& impl);
    ~WxViewPanel() override;
    void Detach() { impl_ = nullptr; }

private:
    ViewWindow* Owner() const;
    void OnPaint(wxPaintEvent&);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent&);
    void OnScroll(wxScrollWinEvent& event);

    ViewWindowImpl* impl_;
};

struct ViewWindowImpl {
    ViewWindow* owner = nullptr;
    WxViewPanel* panel = nullptr;
};

WxViewPanel::WxViewPanel(wxWindow* parent, ViewWindowImpl& impl)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               wxWANTS_CHARS | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE),
      impl_(&impl) {
    // The paint covers the whole window: no erasing first, so pages do not flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &WxViewPanel::OnPaint, this);
    Bind(wxEVT_SIZE, &WxViewPanel::OnSize, this);
    Bind(wxEVT_KEY_DOWN, &WxViewPanel::OnKeyDown, this);
    Bind(wxEVT_MOUSEWHEEL, &WxViewPanel::OnWheel, this);
    Bind(wxEVT_LEFT_DOWN, &WxViewPanel::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &WxViewPanel::OnMouse, this);
    Bind(wxEVT_MOTION, &WxViewPanel::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &WxViewPanel::OnCaptureLost, this);
    for (const auto type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
          wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &WxViewPanel::OnScroll, this);
}

WxViewPanel::~WxViewPanel() {
    if (impl_) impl_->panel = nullptr;
}

ViewWindow* WxViewPanel::Owner() const {
    return impl_ ? impl_->owner : nullptr;
}

void WxViewPanel::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    DcPainter painter(dc, GetClientSize());
    if (ViewWindow* owner = Owner())
        owner->OnPaint(painter);
    else
        painter.Fill(0xFFFFFF);
}

void WxViewPanel::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (ViewWindow* owner = Owner()) {
        const wxSize size = GetClientSize();
        owner->OnSize(size.x, size.y);
    }
}

void WxViewPanel::OnKeyDown(wxKeyEvent& event) {
    ViewWindow* owner = Owner();
    if (!owner || !owner->OnKeyDown(KeyOf(event), ModifiersOf(event))) event.Skip();
}

void WxViewPanel::OnWheel(wxMouseEvent& event) {
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        event.Skip();
        return;
    }
    // wx reports rotation in units of the device's delta; bring it to 1/120 notches.
    const int delta = event.GetWheelDelta() > 0
                          ? event.GetWheelRotation() * 120 / event.GetWheelDelta()
                          : event.GetWheelRotation();
    ViewWindow* owner = Owner();
    if (!owner || !owner->OnWheel(delta)) event.Skip();
}

void WxViewPanel::OnMouse(wxMouseEvent& event) {
    event.Skip();
    ViewWindow* owner = Owner();
    if (!owner) return;
    const ViewPoint point{event.GetX(), event.GetY()};
    if (event.GetEventType() == wxEVT_LEFT_DOWN) {
        SetFocus();
        owner->OnLeftDown(point);
    } else if (event.GetEventType() == wxEVT_LEFT_UP) {
        owner->OnLeftUp(point);
    } else {
        owner->OnMouseMove(point, event.LeftIsDown());
    }
}

void WxViewPanel::OnCaptureLost(wxMouseCaptureLostEvent&) {
    if (ViewWindow* owner = Owner()) owner->OnCaptureLost();
}

void WxViewPanel::OnScroll(wxScrollWinEvent& event) {
    ViewWindow* owner = Owner();
    if (!owner || event.GetOrientation() != wxVERTICAL) {
        event.Skip();
        return;
    }
    const wxEventType type = event.GetEventType();
    ScrollAction action = ScrollAction::ThumbPosition;
    if (type == wxEVT_SCROLLWIN_TOP)
        action = ScrollAction::Top;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        action = ScrollAction::Bottom;
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        action = ScrollAction::LineUp;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        action = ScrollAction::LineDown;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        action = ScrollAction::PageUp;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        action = ScrollAction::PageDown;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK)
        action = ScrollAction::ThumbTrack;
    if (!owner->OnScroll(action, event.GetPosition())) event.Skip();
}

ViewWindow::ViewWindow() : impl_(std::make_unique<ViewWindowImpl>()) {
    impl_->owner = this;
}

ViewWindow::~ViewWindow() {
    if (WxViewPanel* panel = impl_->panel) {
        panel->Detach();
        if (panel->HasCapture()) panel->ReleaseMouse();
    }
}

bool ViewWindow::Create(FrameWindow& frame) {
    if (!frame.IsAlive()) return false;
    impl_->panel = new WxViewPanel(frame.Impl().Window(), *impl_);
    impl_->panel->SetFocus();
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
    if (!impl_->panel) return;
    if (maximum <= 0) {
        impl_->panel->SetScrollbar(wxVERTICAL, 0, 0, 0, true);
        return;
    }
    // The toolkit's range counts the thumb: positions run 0 .. range - thumb.
    const int thumb = pageSize < 1 ? 1 : pageSize;
    impl_->panel->SetScrollbar(wxVERTICAL, position, thumb, maximum + thumb, true);
}

void ViewWindow::CaptureMouse() {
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
    const wxPoint point = impl_->panel->ScreenToClient(wxGetMousePosition());
    return {point.x, point.y};
}

void ViewWindow::SetPointerShape(PointerShape shape) {
    if (impl_->panel)
        impl_->panel->SetCursor(
            wxCursor(shape == PointerShape::Hand ? wxCURSOR_HAND : wxCURSOR_ARROW));
}

void ViewWindow::SetFocus() {
    if (impl_->panel) impl_->panel->SetFocus();
}
