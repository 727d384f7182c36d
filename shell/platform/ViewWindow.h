#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "shell/KeyCommandMap.h"

class FrameWindow;
struct ViewWindowImpl;

// Draws pixels into the view window during a paint.
class ViewPainter {
public:
    virtual ~ViewPainter() = default;
    // Copies rows of 32-bit pixels 0xTTRRGGBB (the top byte, transparency, is ignored) to the
    // window at (0, 0); `pixels` is the top row and row y starts `y * stride` pixels from it
    // (negative for buffers kept bottom row first).
    virtual void DrawPixels(const uint32_t* pixels, int width, int height,
                            std::ptrdiff_t stride) = 0;
    // Fills the whole window with 0xRRGGBB.
    virtual void Fill(uint32_t rgb) = 0;
};

enum class ScrollAction {
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    Top,
    Bottom,
    ThumbTrack,
    ThumbPosition
};

enum class PointerShape { Arrow, Hand };

struct ViewPoint {
    int x = 0;
    int y = 0;
};

// The client area of the frame that shows the pages: paint, size, keys, wheel, mouse with
// capture and a vertical scroll bar. The shell's view derives from it.
class ViewWindow {
public:
    ViewWindow();
    virtual ~ViewWindow();
    ViewWindow(const ViewWindow&) = delete;
    ViewWindow& operator=(const ViewWindow&) = delete;

    // Creates the window as the frame's client area.
    bool Create(FrameWindow& frame);
    bool IsAlive() const;

    // Asks for a repaint of the whole window (no erasing: the paint covers everything).
    void Invalidate();
    int ClientWidth() const;
    int ClientHeight() const;
    // The client area in screen coordinates; false while the window is not on the screen.
    bool ClientScreenRect(int& x, int& y, int& width, int& height) const;
    // The vertical scroll bar: positions 0..maximum, a thumb of pageSize. Hidden when maximum
    // is 0 or less.
    void SetVerticalScroll(int position, int maximum, int pageSize);
    void CaptureMouse();
    void ReleaseMouse();
    bool HasCapture() const;
    // The pointer in client coordinates.
    ViewPoint PointerPosition() const;
    void SetPointerShape(PointerShape shape);
    void SetFocus();

protected:
    virtual void OnPaint(ViewPainter& painter) = 0;
    virtual void OnSize(int /*width*/, int /*height*/) {}
    // True when handled; otherwise the toolkit's default handling follows.
    virtual bool OnKeyDown(ShellKey /*key*/, int /*modifiers*/) { return false; }
    // Wheel delta in 1/120 notches, positive away from the user.
    virtual bool OnWheel(int /*delta*/) { return false; }
    virtual void OnLeftDown(ViewPoint /*point*/) {}
    virtual void OnMouseMove(ViewPoint /*point*/, bool /*leftHeld*/) {}
    virtual void OnLeftUp(ViewPoint /*point*/) {}
    virtual void OnCaptureLost() {}
    // `thumb` is the thumb position for ThumbTrack and ThumbPosition.
    virtual bool OnScroll(ScrollAction /*action*/, int /*thumb*/) { return false; }

private:
    friend struct ViewWindowImpl;
    friend class WxViewPanel;
    std::unique_ptr<ViewWindowImpl> impl_;
};
