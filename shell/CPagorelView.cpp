#include "shell/CPagorelView.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "engine/streams/DeadlineTimer.h"
#include "engine/view/DocViewCommands.h"
#include "shell/CPagorelDoc.h"
#include "shell/ShellCommandIds.h"
#include "shell/ShellTrace.h"
#include "shell/StatusText.h"
#include "shell/platform/Clipboard.h"
#include "shell/platform/FrameWindow.h"
#include "shell/platform/PlatformApp.h"

namespace {

// The selection timer's period: while the button is held above or below the window, the view
// scrolls one line per tick the pointer rests.
constexpr int kSelectionTimerMs = 100;
// Loads shorter than this show no progress; reports are spaced out by the second figure.
constexpr int64_t kProgressDelayMs = 500;
constexpr int64_t kProgressSpacingMs = 100;
// The window's size must rest this long before the book is laid out for it.
constexpr int kResizeSettleMs = 120;
// A thumb this close to the end of its range counts as the end (in thousandths).
constexpr int kThumbEndPerMille = 995;

constexpr uint32_t kEmptyViewColour = 0xFFFFFF;

// A press and release closer than this (pixels, in each direction) is a click, not a drag: a
// hand shaking on a link still follows it.
constexpr int kDragThreshold = 3;

}  // namespace

CPagorelView::CPagorelView(CPagorelDoc& document, FrameWindow& frame)
    : document_(document),
      frame_(frame),
      selectionTimer_([this] { OnTimerTick(); }),
      resizeTimer_([this] { OnResizeSettled(); }) {}

CPagorelView::~CPagorelView() = default;

DocViewDriver CPagorelView::Driver() {
    return DocViewDriver(document_.GetDocView(), &selection_);
}

bool CPagorelView::IsLoaded() const {
    return !loading_ && document_.IsLoaded();
}

void CPagorelView::OnInitialUpdate() {
    selection_.Reset();
    if (!hoveredLink_.empty()) {
        hoveredLink_.clear();
        SetPointerShape(PointerShape::Arrow);
    }
    dragging_ = false;
    lastTimerY_ = -1;
    wheel_.Reset();
    TraceViewArea();
    if (!selectionTimer_.IsRunning()) selectionTimer_.Start(kSelectionTimerMs);
    resizeTimer_.Stop();
    if (IsLoaded()) {
        DocViewDriver driver = Driver();
        // A book reopened stays at the place it was left at.
        if (!document_.PositionRestored()) driver.DoCommand(DCMD_TO_START, 0);
        Refresh();
        // The view was sized before it loaded; this changes nothing unless the window did.
        driver.Resize(ClientWidth(), ClientHeight());
    }
    Refresh();
}

void CPagorelView::Refresh() {
    DocViewDriver driver = Driver();
    ViewStatus status;
    status.loading = false;
    status.hasDocument = IsLoaded();
    status.loadError = document_.LoadError();
    if (status.hasDocument) {
        const DocViewDriver::ScrollState scroll = driver.RefreshScrollState();
        SetVerticalScroll(scroll.position, scroll.maximum, scroll.pageSize);
        status.hasPages = driver.HasPages();
        status.pageIndex = driver.PageIndex();
        status.pageCount = driver.PageCount();
    } else {
        SetVerticalScroll(0, 0, 1);
    }
    Invalidate();
    const std::string text = StatusTextFor(status);
    ShowStatus(text);
    ShellTrace::Get().Refresh(frame_.GetTitle(), text, status.pageIndex, status.pageCount,
                              status.hasDocument && driver.PageMode());
    if (refreshListener_) refreshListener_(status.hasDocument);
}

void CPagorelView::ShowStatus(const std::string& text) {
    frame_.SetPaneText(kStatusPaneText, text);
}

bool CPagorelView::Perform(const ViewAction& action) {
    if (action.kind != ViewAction::None && commandStartMs_ < 0)
        commandStartMs_ = DeadlineTimer::NowMs();
    DocViewDriver driver = Driver();
    switch (action.kind) {
        case ViewAction::None:
            return false;
        case ViewAction::Command:
            driver.DoCommand(action.code, action.param);
            break;
        case ViewAction::StepFont:
            driver.StepFontSize(action.param);
            LayOutShowingProgress();
            break;
        case ViewAction::HistoryBack:
            driver.HistoryBack();
            break;
        case ViewAction::NextLink:
            driver.StepLink(+1);
            break;
        case ViewAction::PrevLink:
            driver.StepLink(-1);
            break;
        case ViewAction::FollowLink:
            driver.FollowActiveLink();
            break;
    }
    Refresh();
    return true;
}

bool CPagorelView::OnViewCommand(int commandId) {
    const ViewAction action = MapMenuCommand(commandId);
    if (action.kind == ViewAction::None) return false;
    if (IsLoaded()) Perform(action);
    return true;
}

void CPagorelView::OnPaint(ViewPainter& painter) {
    if (IsLoaded()) {
        const int64_t start = DeadlineTimer::NowMs();
        const DocViewDriver::ScreenImage image = Driver().CurrentScreen();
        if (!image.empty()) {
            // The view is never smaller than 80 pixels a side: a smaller window shows its corner;
            // a larger one than the view allows gets white beside it.
            if (image.width < ClientWidth() || image.height < ClientHeight())
                painter.Fill(kEmptyViewColour);
            painter.DrawPixels(image.pixels, image.width, image.height, image.stride);
            const int64_t end = DeadlineTimer::NowMs();
            ShellTrace::Get().Painted(end - start,
                                      commandStartMs_ < 0 ? -1 : end - commandStartMs_);
            commandStartMs_ = -1;
            return;
        }
    }
    // No page image: an empty client area (the status text says why).
    painter.Fill(kEmptyViewColour);
}

void CPagorelView::OnSize(int /*width*/, int /*height*/) {
    TraceViewArea();
    if (!IsLoaded()) return;
    // A window dragged to a new size sends many sizes; the book is laid out again once the size
    // rests (a large book takes a second or more), and the old page is shown meanwhile.
    resizeTimer_.Start(kResizeSettleMs);
}

void CPagorelView::OnResizeSettled() {
    resizeTimer_.Stop();
    if (!IsLoaded()) return;
    Driver().Resize(ClientWidth(), ClientHeight());
    LayOutShowingProgress();
    Refresh();
}

void CPagorelView::LayOutShowingProgress() {
    if (!IsLoaded()) return;
    KsDocView& view = document_.GetDocView();
    view.setLoadingCallback(this);
    loading_ = true;
    loadStartMs_ = DeadlineTimer::NowMs();
    lastProgressMs_ = 0;
    Driver().LayOut();
    loading_ = false;
    view.setLoadingCallback(nullptr);
}

void CPagorelView::TraceViewArea() {
    int x = 0, y = 0, width = 0, height = 0;
    if (ClientScreenRect(x, y, width, height)) ShellTrace::Get().ViewArea(x, y, width, height);
}

bool CPagorelView::OnKeyDown(ShellKey key, int modifiers) {
    if (!IsLoaded()) return false;
    return Perform(MapViewKey(key, modifiers));
}

bool CPagorelView::OnWheel(int delta) {
    if (!IsLoaded()) return false;
    const int notches = wheel_.Add(delta);
    // Part of a notch is kept for the next event and counts as handled.
    if (notches == 0) return true;
    return Perform(MapWheelNotches(notches));
}

void CPagorelView::OnLeftDown(ViewPoint point) {
    if (!IsLoaded()) return;
    dragging_ = false;
    pressPoint_ = point;
    Driver().BeginSelection(point.x, point.y);
    Invalidate();
    CaptureMouse();
}

void CPagorelView::OnMouseMove(ViewPoint point, bool leftHeld) {
    if (!IsLoaded()) return;
    if (leftHeld && HasCapture()) {
        if (std::abs(point.x - pressPoint_.x) > kDragThreshold ||
            std::abs(point.y - pressPoint_.y) > kDragThreshold)
            dragging_ = true;
        if (!dragging_) return;
        Driver().ExtendSelection(point.x, point.y);
        Invalidate();
        return;
    }
    // Over a link the pointer becomes a hand: a click there follows it.
    const std::string link = Driver().LinkAt(point.x, point.y);
    if (link == hoveredLink_) return;
    const bool wasLink = !hoveredLink_.empty();
    hoveredLink_ = link;
    if (wasLink != !link.empty())
        SetPointerShape(link.empty() ? PointerShape::Arrow : PointerShape::Hand);
    ShellTrace::Get().Link(link, point.x, point.y);
}

void CPagorelView::OnLeftUp(ViewPoint point) {
    const bool clicked = !dragging_;
    dragging_ = false;
    ReleaseMouse();
    if (!IsLoaded() || !clicked) return;
    // A click (no drag) on a link follows it; a drag always selects.
    const std::string link = Driver().LinkAt(point.x, point.y);
    if (!link.empty() && Driver().GoLink(link)) Refresh();
}

void CPagorelView::OnCaptureLost() {
    dragging_ = false;
}

void CPagorelView::OnTimerTick() {
    // The page header shows the clock: a new minute repaints the page (the view draws the
    // header again only when its time changed).
    const int64_t minute = static_cast<int64_t>(std::time(nullptr)) / 60;
    if (minute != paintedMinute_) {
        paintedMinute_ = minute;
        if (IsLoaded() && Driver().PageMode()) Invalidate();
    }
    if (!HasCapture() || !IsLoaded()) return;
    const ViewPoint point = PointerPosition();
    if (point.y != lastTimerY_) {
        lastTimerY_ = point.y;
        return;
    }
    // The pointer rested for one tick: above or below the window the view scrolls.
    DocViewDriver driver = Driver();
    if (point.y < 0)
        driver.DoCommand(DCMD_LINE_BACK, 1);
    else if (point.y >= ClientHeight())
        driver.DoCommand(DCMD_LINE_FORWARD, 1);
    Refresh();
    if (dragging_) {
        // Above or below the window the selection reaches the line at its edge.
        const int y = std::clamp(point.y, 0, std::max(ClientHeight() - 1, 0));
        driver.ExtendSelection(point.x, y);
        Invalidate();
    }
}

bool CPagorelView::OnScroll(ScrollAction action, int thumb) {
    if (!IsLoaded()) return false;
    if (commandStartMs_ < 0) commandStartMs_ = DeadlineTimer::NowMs();
    DocViewDriver driver = Driver();
    switch (action) {
        case ScrollAction::LineUp:
            driver.DoCommand(DCMD_LINE_BACK, 1);
            break;
        case ScrollAction::LineDown:
            driver.DoCommand(DCMD_LINE_FORWARD, 1);
            break;
        case ScrollAction::PageUp:
            driver.DoCommand(DCMD_PAGE_BACK, 1);
            break;
        case ScrollAction::PageDown:
            driver.DoCommand(DCMD_PAGE_FORWARD, 1);
            break;
        case ScrollAction::Top:
            driver.DoCommand(DCMD_TO_START, 0);
            break;
        case ScrollAction::Bottom:
            driver.DoCommand(DCMD_TO_END, 0);
            break;
        case ScrollAction::ThumbTrack:
        case ScrollAction::ThumbPosition: {
            const DocViewDriver::ScrollState scroll = driver.RefreshScrollState();
            int value = thumb;
            if (int64_t{value} * 1000 >= int64_t{scroll.maximum} * kThumbEndPerMille)
                value = scroll.maximum;
            driver.DoCommand(DCMD_TO_POSITION, driver.ScrollValueToY(value));
            break;
        }
    }
    Refresh();
    return true;
}

void CPagorelView::OnCopy() {
    if (!IsLoaded()) return;
    const std::string text = Driver().SelectedText();
    if (!text.empty()) SetClipboardText(text);
}

void CPagorelView::OnSelectAll() {
    if (!IsLoaded()) return;
    Driver().SelectAll();
    Invalidate();
}

void CPagorelView::BeginLoading() {
    loading_ = true;
    selection_.Reset();
    loadStartMs_ = DeadlineTimer::NowMs();
    lastProgressMs_ = 0;
    if (HasCapture()) ReleaseMouse();
}

void CPagorelView::EndLoading() {
    loading_ = false;
}

void CPagorelView::OnLoadProgress(int percent) {
    ShowProgress(percent, false);
}

void CPagorelView::OnFormatProgress(int percent) {
    ShowProgress(percent, true);
}

void CPagorelView::ShowProgress(int percent, bool layingOut) {
    if (!loading_) return;
    const int64_t now = DeadlineTimer::NowMs();
    if (now - loadStartMs_ < kProgressDelayMs || now - lastProgressMs_ < kProgressSpacingMs) return;
    lastProgressMs_ = now;
    ViewStatus status;
    status.loading = true;
    status.layingOut = layingOut;
    status.loadPercent = percent;
    const std::string text = StatusTextFor(status);
    ShowStatus(text);
    ShellTrace::Get().Refresh(frame_.GetTitle(), text, 0, 0, false);
    // Repaints only: keys and clicks wait until the book is ready.
    PumpPaintEvents();
}
