/*
 * Wraps the toolkit status bar so that panes are addressed by id instead of by field index, and so
 * that child controls hosted in panes follow their pane. paneIds_ holds the id of each field in
 * field order, and every method that takes an id maps it through PaneIndex. Each change of layout
 * (new panes, a width, a style, a resize) ends in PositionControls, which moves each hosted
 * control onto its pane's current rectangle. AddIndicator rebuilds the whole layout from
 * SavedPanes, so the existing panes keep their live id, style, width and text.
 */
#include "shell/platform/MPCStatusBar.h"

#include <algorithm>

MPCStatusBar::MPCStatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY) {
    // Skip keeps the toolkit's own size handling; the hosted controls are then moved to the
    // fields' new rectangles.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        PositionControls();
    });
}

MPCStatusBar::~MPCStatusBar() {
    // Controls marked autoDelete go with the bar; the others belong to their owner, and their
    // windows end with the bar's window as every child does.
    for (const MPCStatusBarPaneControlInfo& record : controls_.TakeAll())
        if (record.autoDelete) static_cast<wxWindow*>(record.control)->Destroy();
}

// The panes are split into parallel arrays in list order, so pane i becomes field i and
// paneIds_[i] is its id.
void MPCStatusBar::SetPanes(const std::vector<MPCStatusBarPane>& panes) {
    paneIds_.clear();
    std::vector<int> widths;
    std::vector<int> styles;
    for (const MPCStatusBarPane& pane : panes) {
        paneIds_.push_back(pane.id);
        widths.push_back(pane.width);
        styles.push_back(pane.style);
    }
    const int count = static_cast<int>(panes.size());
    SetFieldsCount(count, widths.data());
    SetStatusStyles(count, styles.data());
    for (int i = 0; i < count; ++i)
        SetStatusText(wxString::FromUTF8(panes[static_cast<size_t>(i)].text.c_str()), i);
    PositionControls();
}

// A linear search; with duplicate ids the first field wins.
int MPCStatusBar::PaneIndex(int paneId) const {
    const auto it = std::find(paneIds_.begin(), paneIds_.end(), paneId);
    return it == paneIds_.end() ? -1 : static_cast<int>(it - paneIds_.begin());
}

// Reads back the live fields, so the result includes widths and styles changed by SetPaneWidth or
// SetPaneStyle and any text set since SetPanes.
std::vector<MPCStatusBarPane> MPCStatusBar::SavedPanes() const {
    std::vector<MPCStatusBarPane> panes;
    for (int i = 0; i < static_cast<int>(paneIds_.size()); ++i) {
        const wxStatusBarPane& field = GetField(i);
        panes.push_back({paneIds_[static_cast<size_t>(i)], field.GetStyle(), GetStatusWidth(i),
                         GetStatusText(i).utf8_string()});
    }
    return panes;
}

// The id check comes first, so a duplicate never reaches PanesWithIndicator; otherwise SetPanes
// rebuilds the layout, which also re-places the hosted controls.
bool MPCStatusBar::AddIndicator(int position, int paneId) {
    if (PaneIndex(paneId) >= 0) return false;
    SetPanes(PanesWithIndicator(SavedPanes(), position, paneId));
    return true;
}

// controls_.Add gets the current pane ids to check the pane exists; only on success is the control
// placed and the bar repainted with its background erased.
bool MPCStatusBar::AddControl(wxWindow* control, int paneId, bool autoDelete) {
    if (!controls_.Add(control, paneId, autoDelete, paneIds_)) return false;
    PositionControls();
    Refresh(/*eraseBackground=*/true);
    return true;
}

// The toolkit sets widths for all fields at once, so every width is read back and only this pane's
// entry replaced.
void MPCStatusBar::SetPaneWidth(int paneId, int width) {
    const int index = PaneIndex(paneId);
    if (index < 0) return;
    std::vector<int> widths;
    for (int i = 0; i < GetFieldsCount(); ++i)
        widths.push_back(GetStatusWidth(i));
    widths[static_cast<size_t>(index)] = width;
    SetStatusWidths(static_cast<int>(widths.size()), widths.data());
    PositionControls();
}

// As with widths, all styles are read back and set together with only this pane's entry changed.
void MPCStatusBar::SetPaneStyle(int paneId, int style) {
    const int index = PaneIndex(paneId);
    if (index < 0) return;
    std::vector<int> styles;
    for (int i = 0; i < GetFieldsCount(); ++i)
        styles.push_back(GetField(i).GetStyle());
    styles[static_cast<size_t>(index)] = style;
    SetStatusStyles(static_cast<int>(styles.size()), styles.data());
    PositionControls();
}

void MPCStatusBar::PositionControls() {
    // The toolkit gives no spacing between panes; its borders stand for it.
    const StatusBarBorders borders{GetBorderX(), GetBorderY(), 0};
    for (const MPCStatusBarPaneControlInfo& record : controls_.Records()) {
        const int index = PaneIndex(record.paneId);
        wxRect field;
        // A control whose pane id is gone, or whose field rectangle the toolkit cannot give, is
        // left where it is.
        if (index < 0 || !GetFieldRect(index, field)) continue;
        const PaneRect place = HostedControlRect({field.x, field.y, field.width, field.height},
                                                 GetField(index).GetStyle(), borders);
        auto* control = static_cast<wxWindow*>(record.control);
        control->SetSize(place.x, place.y, place.width, place.height);
        control->Refresh();
    }
}
