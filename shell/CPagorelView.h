#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/text/KsLoadingCallback.h"
#include "shell/DocViewDriver.h"
#include "shell/KeyCommandMap.h"
#include "shell/WheelAccumulator.h"
#include "shell/platform/RepeatingTimer.h"
#include "shell/platform/ViewWindow.h"

class CPagorelDoc;
class FrameWindow;

// The view window: shows the engine's screen image, turns keys, wheel, scroll bar, mouse and
// menu commands into view commands, selects text with the mouse, copies it, and keeps the scroll
// bar and the status text current. It also shows the progress of a long load.
class CPagorelView final : public ViewWindow, public KsLoadingCallback {
public:
    CPagorelView(CPagorelDoc& document, FrameWindow& frame);
    ~CPagorelView() override;

    // After a book was opened: back to the start, sized to the window, refreshed.
    void OnInitialUpdate();
    // The scroll bar, a repaint, the status text (and the trace line).
    void Refresh();
    // Told after every refresh whether a book is shown (the contents panel follows the page).
    void SetRefreshListener(std::function<void(bool hasDocument)> listener) {
        refreshListener_ = std::move(listener);
    }
    // A menu command of the View menu; false when it is not the view's.
    bool OnViewCommand(int commandId);
    void OnCopy();
    void OnSelectAll();

    // While a book loads: the status bar shows the progress after the first half second, and the
    // window keeps repainting (without drawing the half-built document).
    void BeginLoading();
    void EndLoading();
    // Lays the open book out again now when its layout is stale (a new size, font size or
    // mode), with the progress of a long layout in the status bar as while loading.
    void LayOutShowingProgress();
    void OnLoadProgress(int percent) override;
    void OnFormatProgress(int percent) override;

protected:
    void OnPaint(ViewPainter& painter) override;
    void OnSize(int width, int height) override;
    bool OnKeyDown(ShellKey key, int modifiers) override;
    bool OnWheel(int delta) override;
    void OnLeftDown(ViewPoint point) override;
    void OnMouseMove(ViewPoint point, bool leftHeld) override;
    void OnLeftUp(ViewPoint point) override;
    void OnCaptureLost() override;
    bool OnScroll(ScrollAction action, int thumb) override;

private:
    DocViewDriver Driver();
    bool IsLoaded() const;
    // Runs an action on the engine and refreshes; false for ViewAction::None.
    bool Perform(const ViewAction& action);
    void OnTimerTick();
    void OnResizeSettled();
    void ShowStatus(const std::string& text);
    void ShowProgress(int percent, bool layingOut);
    void TraceViewArea();

    CPagorelDoc& document_;
    FrameWindow& frame_;
    RepeatingTimer selectionTimer_;
    RepeatingTimer resizeTimer_;
    WheelAccumulator wheel_;
    // Selection by mouse: the anchor and range, the pointer y seen by the last timer tick, where
    // the button went down, and whether the pointer moved away from there with the button held.
    MouseSelection selection_;
    int lastTimerY_ = -1;
    ViewPoint pressPoint_;
    bool dragging_ = false;
    // When the handling of the first command since the last paint began (-1: none), for the
    // trace of a page turn's time.
    int64_t commandStartMs_ = -1;
    // The minute the timer last saw (the page header's clock).
    int64_t paintedMinute_ = 0;
    bool loading_ = false;
    int64_t loadStartMs_ = 0;
    int64_t lastProgressMs_ = 0;
    // The link under the pointer; the pointer is a hand over one.
    std::string hoveredLink_;
    std::function<void(bool hasDocument)> refreshListener_;
};
