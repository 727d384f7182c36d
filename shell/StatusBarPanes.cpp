/*
 * Works out the layout and bookkeeping of status bar panes that host controls, without the
 * toolkit: where a control sits inside its pane, how the pane list gains one indicator pane, and
 * which control each pane holds until TakeAll hands the records back.
 */
#include "shell/StatusBarPanes.h"

#include <algorithm>

PaneRect HostedControlRect(const PaneRect& pane, int paneStyle, const StatusBarBorders& borders) {
    if (paneStyle & kPaneStyleNoBorder) return pane;
    // For example, a pane at x=100 with width 120, a horizontal border of 2 and spacing of 3 gives
    // an inset of 5, so the control is at x=105 with width 110.
    const int inset = borders.horizontal + borders.spacing;
    PaneRect rect = pane;
    rect.y -= borders.vertical;
    rect.x += inset;
    rect.width = std::max(0, pane.width - 2 * inset);
    return rect;
}

std::vector<MPCStatusBarPane> PanesWithIndicator(const std::vector<MPCStatusBarPane>& panes,
                                                 int position, int paneId) {
    const bool exists = std::any_of(panes.begin(), panes.end(),
                                    [paneId](const MPCStatusBarPane& p) { return p.id == paneId; });
    if (exists) return panes;
    std::vector<MPCStatusBarPane> rebuilt = panes;
    // A negative position inserts first, and one past the end appends.
    const int at = std::clamp(position, 0, static_cast<int>(panes.size()));
    rebuilt.insert(rebuilt.begin() + at, MPCStatusBarPane{paneId, 0, -1, ""});
    return rebuilt;
}

bool StatusBarControls::Add(void* control, int paneId, bool autoDelete,
                            const std::vector<int>& paneIds) {
    if (!control) return false;
    // The pane must be one of the bar's panes, and a pane can hold only one control.
    if (std::find(paneIds.begin(), paneIds.end(), paneId) == paneIds.end()) return false;
    for (const MPCStatusBarPaneControlInfo& record : records_)
        if (record.paneId == paneId) return false;
    records_.push_back({control, paneId, autoDelete});
    return true;
}

std::vector<MPCStatusBarPaneControlInfo> StatusBarControls::TakeAll() {
    std::vector<MPCStatusBarPaneControlInfo> taken;
    // The swap leaves records_ empty, so a second TakeAll returns nothing and Add can record
    // again.
    taken.swap(records_);
    return taken;
}
