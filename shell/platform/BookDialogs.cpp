/*
 * Builds the reader's modal dialogs with the toolkit: a sheet of read-only fields and a search
 * dialog, both made on BookDialog. BookDialog::RunModal adds each running dialog to a shared list
 * before ShowModal and erases it afterwards, so EndOpenBookDialogs can end them innermost first.
 * The search dialog reads its controls into the caller's state on every button press and again
 * when it closes. It passes control to the callback and moves itself away from the hit the
 * callback reports.
 */
#include "shell/platform/BookDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "shell/StatusText.h"
#include "shell/platform/BookDialog.h"
#include "shell/platform/FrameWindow.h"
#include "shell/platform/FrameWindowImpl.h"

namespace {

wxString Wx(const std::string& utf8) {
    return wxString::FromUTF8(utf8.c_str());
}

// A frame that is gone gives no parent, so the dialog opens without an owner instead of on a
// destroyed window.
wxWindow* ParentOf(FrameWindow* owner) {
    return owner && owner->IsAlive() ? owner->Impl().Window() : nullptr;
}

// Field widths in pixels, about the 159 dialog units of the reader's resource.
constexpr int kFieldWidth = 300;

}  // namespace

std::vector<wxDialog*>& OpenBookDialogList() {
    static std::vector<wxDialog*> dialogs;
    return dialogs;
}

BookDialog::BookDialog(wxWindow* parent, const std::string& caption)
    : wxDialog(parent, wxID_ANY, Wx(caption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
    // The char hook sees Escape before the focused control, so Escape closes the dialog even
    // without a Cancel button; other keys pass on.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            EndModal(wxID_CANCEL);
        else
            event.Skip();
    });
}

int BookDialog::RunModal() {
    OpenBookDialogList().push_back(this);
    const int result = ShowModal();
    // Removes by value, so nested dialogs that end in any order still leave the list correct.
    std::erase(OpenBookDialogList(), this);
    return result;
}

void ShowReadOnlyFieldsDialog(FrameWindow* owner, const std::string& caption,
                              const std::vector<LabelledText>& rows) {
    BookDialog dialog(ParentOf(owner), caption);
    // Two columns, label and field; only column 1, the fields, takes extra width.
    auto* grid = new wxFlexGridSizer(2, wxSize(12, 6));
    grid->AddGrowableCol(1);
    for (const LabelledText& row : rows) {
        grid->Add(new wxStaticText(&dialog, wxID_ANY, Wx(row.label)), 0, wxALIGN_CENTER_VERTICAL);
        auto* field = new wxTextCtrl(&dialog, wxID_ANY, Wx(row.text), wxDefaultPosition,
                                     wxSize(kFieldWidth, -1), wxTE_READONLY);
        field->SetName(Wx(row.label));
        grid->Add(field, 1, wxEXPAND);
    }
    auto* ok = new wxButton(&dialog, wxID_OK, "OK");
    ok->SetDefault();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND | wxALL, 12);
    column->Add(ok, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    dialog.SetSizerAndFit(column);
    ok->SetFocus();
    dialog.RunModal();
}

void ShowSearchDialog(
    FrameWindow* owner, SearchDialogState& state,
    const std::function<std::string(SearchButton, SearchDialogState&)>& onButton) {
    BookDialog dialog(ParentOf(owner), "Search");
    auto* text = new wxTextCtrl(&dialog, wxID_ANY, Wx(state.text), wxDefaultPosition,
                                wxSize(kFieldWidth, -1), wxTE_PROCESS_ENTER);
    auto* caseBox = new wxCheckBox(&dialog, wxID_ANY, "Case Sensitive");
    caseBox->SetValue(state.caseSensitive);
    // Alt+P and Alt+N press the buttons from the keyboard.
    auto* previous = new wxButton(&dialog, wxID_ANY, "&Previous");
    auto* next = new wxButton(&dialog, wxID_ANY, "&Next");
    auto* ok = new wxButton(&dialog, wxID_OK, "OK");
    ok->SetDefault();

    // Captures by reference, which holds because every handler runs only while the dialog is modal
    // inside this function.
    const auto press = [&](SearchButton button) {
        state.text = text->GetValue().utf8_string();
        state.caseSensitive = caseBox->GetValue();
        const std::string message = onButton(button, state);
        // Aside from the hit: to the lower part of the window for a hit in the upper half of
        // the page, to the upper part otherwise.
        if (state.hitHeightPercent >= 0 && dialog.GetParent()) {
            const wxRect frame = dialog.GetParent()->GetScreenRect();
            const wxSize size = dialog.GetSize();
            // A hit at 30 percent puts the dialog's bottom 32 pixels above the frame's bottom; a
            // hit at 50 or more puts its top 64 pixels below the frame's top. Either way the
            // dialog is centred across the frame.
            const int y = state.hitHeightPercent < 50 ? frame.GetBottom() - size.GetHeight() - 32
                                                      : frame.GetTop() + 64;
            dialog.Move(frame.GetLeft() + (frame.GetWidth() - size.GetWidth()) / 2, y);
        }
        if (!message.empty()) {
            // The box is parented to the search dialog, so it appears over it and blocks it until
            // dismissed.
            wxMessageDialog box(&dialog, Wx(message), Wx(kAppTitle), wxOK | wxICON_INFORMATION);
            box.ShowModal();
        }
    };
    // OK searches and keeps the dialog open, like the other buttons.
    ok->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { press(SearchButton::Ok); });
    text->Bind(wxEVT_TEXT_ENTER, [&](wxCommandEvent&) { press(SearchButton::Ok); });
    next->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { press(SearchButton::Next); });
    previous->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { press(SearchButton::Previous); });
    // Shift+Enter steps back; Escape closes the dialog.
    dialog.Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        // Shift+Enter is handled here and not skipped, so the text control never also sends its
        // Enter and searches forward.
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && event.ShiftDown()) {
            press(SearchButton::Previous);
            return;
        }
        // This hook, bound after BookDialog's, runs first and does not skip Escape, so
        // BookDialog's handler only sees the keys skipped here.
        if (key == WXK_ESCAPE) {
            dialog.EndModal(wxID_CANCEL);
            return;
        }
        event.Skip();
    });

    auto* findRow = new wxBoxSizer(wxHORIZONTAL);
    findRow->Add(new wxStaticText(&dialog, wxID_ANY, "Find:"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    findRow->Add(text, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(caseBox, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddStretchSpacer();
    buttons->Add(previous, 0, wxLEFT, 6);
    buttons->Add(next, 0, wxLEFT, 6);
    buttons->Add(ok, 0, wxLEFT, 6);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(findRow, 0, wxEXPAND | wxALL, 12);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    dialog.SetSizerAndFit(column);
    text->SetFocus();
    // Selected so that typing replaces the last search text.
    text->SelectAll();
    dialog.RunModal();
    // Read again after closing, so edits made without pressing a button are still kept in `state`.
    state.text = text->GetValue().utf8_string();
    state.caseSensitive = caseBox->GetValue();
}

bool EndOpenBookDialogs() {
    // Loops over a copy, so ending dialogs cannot disturb the loop while the list changes.
    const std::vector<wxDialog*> open = OpenBookDialogList();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->IsModal()) (*it)->EndModal(wxID_CANCEL);
    return !open.empty();
}
