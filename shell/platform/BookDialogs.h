#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/BookInformation.h"
#include "shell/SearchPair.h"

class FrameWindow;

// The reader's two modal dialogs of the toolkit. The shell's CInfoDlg and CSearchDlg decide what
// they show and do; these only draw the controls and report the buttons. Escape (or the close
// box) closes either dialog.

// A dialog of read-only single-line fields with labels and an OK button.
void ShowReadOnlyFieldsDialog(FrameWindow* owner, const std::string& caption,
                              const std::vector<LabelledText>& rows);

// What the search dialog's controls hold.
struct SearchDialogState {
    std::string text;  // UTF-8
    bool caseSensitive = false;
    // Set by the button handler: how far down the owner's page the current hit lies (0..100),
    // -1 for none; the dialog moves to the other half so as not to cover it.
    int hitHeightPercent = -1;
};

// The search dialog ("Search": "Find:", the text, "Case Sensitive", "Previous", "Next", OK).
// Each button (OK also by Enter) reads the controls into `state` and calls `onButton`, which
// answers the text of a message box to show over the dialog ("" for none). The dialog stays
// open until it is closed; `state` then holds the last values of the controls.
void ShowSearchDialog(
    FrameWindow* owner, SearchDialogState& state,
    const std::function<std::string(SearchButton, SearchDialogState&)>& onButton);

// Closes the dialogs above that are open (as Escape would). True when one was open: the caller
// is then inside it and must wait for it to return before closing its window.
bool EndOpenBookDialogs();
