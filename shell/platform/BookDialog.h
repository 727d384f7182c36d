#pragma once

// The modal dialog class the reader's dialogs share, for the platform files only.
#include <wx/dialog.h>

#include <string>
#include <vector>

// The dialogs now open (innermost last), for EndOpenBookDialogs.
std::vector<wxDialog*>& OpenBookDialogList();

// A modal dialog that Escape closes even without a Cancel button, and that is known to
// EndOpenBookDialogs while it runs.
class BookDialog : public wxDialog {
public:
    BookDialog(wxWindow* parent, const std::string& caption);
    int RunModal();
};
