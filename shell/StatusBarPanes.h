#pragma once

#include <string>
#include <vector>

// The bookkeeping of a status bar whose panes can host child controls (the link to the maker's
// site in pane 310), without the toolkit: which pane hosts which control, the rebuilt pane list
// when an indicator is added, and where a hosted control goes inside its pane.

// A pane while the panes are rebuilt: its id, style word, width (-1 stretches) and text.
struct MPCStatusBarPane {
    int id = 0;
    int style = 0;
    int width = -1;
    std::string text;
};

// A control hosted in a pane. A control with autoDelete goes with the status bar; one without
// stays with its owner (its window still ends with the bar's window).
struct MPCStatusBarPaneControlInfo {
    void* control = nullptr;  // the toolkit's window object, not owned here
    int paneId = 0;
    bool autoDelete = true;
};

struct PaneRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PaneRect&) const = default;
};

// The borders of the bar: horizontal, vertical and the spacing between panes, in pixels.
struct StatusBarBorders {
    int horizontal = 0;
    int vertical = 0;
    int spacing = 0;
};

// Bit 0 of a pane's style: the pane draws no border, so a control takes the whole pane.
constexpr int kPaneStyleNoBorder = 1;

// Where a control goes in its pane: the pane itself with kPaneStyleNoBorder, otherwise moved up
// by the vertical border and narrowed on both sides by the horizontal border plus the spacing
// (never to a negative width).
PaneRect HostedControlRect(const PaneRect& pane, int paneStyle, const StatusBarBorders& borders);

// The pane list after adding an indicator: unchanged when a pane with the id exists, otherwise
// the new pane (style 0, stretching width, no text) inserted at `position` (clamped to the
// list), the other panes keeping their id, style, width and text.
std::vector<MPCStatusBarPane> PanesWithIndicator(const std::vector<MPCStatusBarPane>& panes,
                                                 int position, int paneId);

// The records of the hosted controls.
class StatusBarControls {
public:
    // Fails (changing nothing) when `paneIds` holds no pane `paneId`, when the pane already
    // hosts a control, or when the control is null.
    bool Add(void* control, int paneId, bool autoDelete, const std::vector<int>& paneIds);
    const std::vector<MPCStatusBarPaneControlInfo>& Records() const { return records_; }
    // The records, emptied: the caller deletes the controls marked autoDelete.
    std::vector<MPCStatusBarPaneControlInfo> TakeAll();

private:
    std::vector<MPCStatusBarPaneControlInfo> records_;
};
