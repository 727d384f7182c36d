#pragma once

// The toolkit's status bar with panes that host child controls; shared by the platform files.
#include <wx/statusbr.h>

#include <vector>

#include "shell/StatusBarPanes.h"

class MPCStatusBar : public wxStatusBar {
public:
    explicit MPCStatusBar(wxWindow* parent);
    ~MPCStatusBar() override;

    // The panes by id, each with its width (-1 stretches).
    void SetPanes(const std::vector<MPCStatusBarPane>& panes);
    // Index of the pane with the id, or -1.
    int PaneIndex(int paneId) const;
    // Inserts a pane at `position` when no pane has the id; the other panes keep their id,
    // style, width and text. False when the id was there already.
    bool AddIndicator(int position, int paneId);
    // Hosts a control (a child of this bar) in a pane and places it there. False, changing
    // nothing, when the pane already hosts a control or no pane has the id.
    bool AddControl(wxWindow* control, int paneId, bool autoDelete);
    void SetPaneWidth(int paneId, int width);
    void SetPaneStyle(int paneId, int style);

private:
    std::vector<MPCStatusBarPane> SavedPanes() const;
    void PositionControls();

    std::vector<int> paneIds_;
    StatusBarControls controls_;
};
