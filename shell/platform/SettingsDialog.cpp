/*
 * Builds the Settings dialog on a BookDialog, fills every control from `form`, and runs it
 * modally. The `read` lambda copies the controls back into `form`; Apply, OK and Enter all call it
 * before onApply, so `form` holds what was last applied, and Cancel or Escape leave it so. A char
 * hook on the dialog adds the Enter and Alt+letter keys. The controls sit in a two-column grid of
 * labels and fields above a right-aligned row of buttons.
 */
#include "shell/platform/SettingsDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "engine/view/ReaderSettingRules.h"
#include "shell/platform/BookDialog.h"
#include "shell/platform/FrameWindow.h"
#include "shell/platform/FrameWindowImpl.h"

namespace {

wxString Wx(const std::string& utf8) {
    return wxString::FromUTF8(utf8.c_str());
}

wxWindow* ParentOf(FrameWindow* owner) {
    // A missing or dead owner gives a dialog without a parent.
    return owner && owner->IsAlive() ? owner->Impl().Window() : nullptr;
}

wxSpinCtrl* NumberField(wxWindow* parent, const char* name, int value, int low, int high) {
    // The toolkit sizes the field for the digits of `high` and its buttons.
    auto* field = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, low, high, value);
    field->SetName(name);
    return field;
}

}  // namespace

void ShowSettingsDialog(FrameWindow* owner, ReaderSettingsForm& form,
                        const std::function<void(const ReaderSettingsForm&)>& onApply) {
    // A local: it and the controls created as its children end when this function returns, and the
    // lambdas below capture these locals by reference.
    BookDialog dialog(ParentOf(owner), "Settings");

    // Alt and the underlined letter choose a scheme from the keyboard.
    auto* day =
        new wxRadioButton(&dialog, wxID_ANY, "&Day", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    // Sepia and Night join the group Day opened with wxRB_GROUP, so only one is set at a time; a
    // scheme other than Night or Sepia shows as Day.
    auto* sepia = new wxRadioButton(&dialog, wxID_ANY, "&Sepia");
    auto* night = new wxRadioButton(&dialog, wxID_ANY, "&Night");
    (form.scheme == ColourScheme::Night   ? night
     : form.scheme == ColourScheme::Sepia ? sepia
                                          : day)
        ->SetValue(true);

    auto* face = new wxChoice(&dialog, wxID_ANY);
    for (const std::string& name : form.faces)
        face->Append(Wx(name));
    // A negative face index leaves the choice without a selection, and read then keeps form.face
    // as it was.
    if (form.face >= 0) face->SetSelection(form.face);

    // The ranges come from the engine's setting rules, so the fields cannot hold a value those
    // rules reject.
    auto* interline = NumberField(&dialog, "Line spacing", form.interlineSpace, kMinInterlineSpace,
                                  kMaxInterlineSpace);
    auto* top = NumberField(&dialog, "Top", form.marginTop, 0, kMaxPageMargin);
    auto* bottom = NumberField(&dialog, "Bottom", form.marginBottom, 0, kMaxPageMargin);
    auto* left = NumberField(&dialog, "Left", form.marginLeft, 0, kMaxPageMargin);
    auto* right = NumberField(&dialog, "Right", form.marginRight, 0, kMaxPageMargin);

    auto* hyphenation = new wxCheckBox(&dialog, wxID_ANY, "&Hyphenation");
    hyphenation->SetValue(form.hyphenation);
    auto* bookStyles = new wxCheckBox(&dialog, wxID_ANY, "The book's own st&yles");
    bookStyles->SetValue(form.bookStyles);
    auto* bookFonts = new wxCheckBox(&dialog, wxID_ANY, "The book's own &fonts");
    bookFonts->SetValue(form.bookFonts);

    auto* apply = new wxButton(&dialog, wxID_APPLY, "&Apply");
    auto* ok = new wxButton(&dialog, wxID_OK, "OK");
    auto* cancel = new wxButton(&dialog, wxID_CANCEL, "Cancel");
    ok->SetDefault();

    const auto read = [&] {
        form.scheme = night->GetValue()   ? ColourScheme::Night
                      : sepia->GetValue() ? ColourScheme::Sepia
                                          : ColourScheme::Day;
        // With nothing chosen the old index stays, so an empty face list never writes wxNOT_FOUND
        // into the form.
        form.face = face->GetSelection() == wxNOT_FOUND ? form.face : face->GetSelection();
        form.interlineSpace = interline->GetValue();
        form.marginTop = top->GetValue();
        form.marginBottom = bottom->GetValue();
        form.marginLeft = left->GetValue();
        form.marginRight = right->GetValue();
        form.hyphenation = hyphenation->GetValue();
        form.bookStyles = bookStyles->GetValue();
        form.bookFonts = bookFonts->GetValue();
    };
    // Shared by OK and by Enter in the char hook.
    const auto applyAndClose = [&] {
        read();
        onApply(form);
        dialog.EndModal(wxID_OK);
    };
    // Apply reports the form but leaves the dialog open.
    apply->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        read();
        onApply(form);
    });
    ok->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { applyAndClose(); });
    // Cancel skips read: `form` keeps what was applied last.
    cancel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { dialog.EndModal(wxID_CANCEL); });
    // Alt and the underlined letter of a label go to its field, its number selected for
    // typing over (the toolkit gives labels no such keys of their own).
    const std::pair<int, wxWindow*> fieldKeys[] = {{'O', face},   {'L', interline}, {'T', top},
                                                   {'B', bottom}, {'E', left},      {'R', right}};
    // Enter in a number field or on a choice applies and closes, as OK; on a button it presses
    // that button.
    dialog.Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        // The focused window is tested, so Enter on a focused button falls through to Skip and
        // presses that button.
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) &&
            !dynamic_cast<wxButton*>(wxWindow::FindFocus())) {
            applyAndClose();
            return;
        }
        // Only Alt alone counts; Alt with Ctrl or Shift is passed on. Both cases of a letter
        // match, e.g. 'l' is 'L' - 'A' + 'a'.
        if (event.GetModifiers() == wxMOD_ALT) {
            for (const auto& [letter, field] : fieldKeys) {
                if (key != letter && key != letter - 'A' + 'a') continue;
                field->SetFocus();
                // Selecting from -1 to -1 selects the whole text, so typing replaces the number.
                if (auto* number = dynamic_cast<wxSpinCtrl*>(field)) number->SetSelection(-1, -1);
                return;
            }
        }
        // Every other key goes on to the focused control and the dialog.
        event.Skip();
    });

    const auto label = [&](const char* text) { return new wxStaticText(&dialog, wxID_ANY, text); };
    // Two columns: each label is followed by its control in the same row.
    auto* grid = new wxFlexGridSizer(2, wxSize(12, 8));
    auto* schemes = new wxBoxSizer(wxHORIZONTAL);
    schemes->Add(day, 0, wxRIGHT, 12);
    schemes->Add(sepia, 0, wxRIGHT, 12);
    schemes->Add(night);
    grid->Add(label("Colours:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(schemes, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(label("F&ont:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(face, 1, wxEXPAND);
    grid->Add(label("&Line spacing (%):"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(interline, 0);
    // Four columns hold two label and field pairs per row: Top and Bottom, then Left and Right.
    auto* margins = new wxFlexGridSizer(4, wxSize(8, 6));
    for (auto [text, field] : {std::pair{"&Top", top}, std::pair{"&Bottom", bottom},
                               std::pair{"L&eft", left}, std::pair{"&Right", right}}) {
        margins->Add(label(text), 0, wxALIGN_CENTER_VERTICAL);
        margins->Add(field, 0);
    }
    grid->Add(label("Margins (pixels):"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(margins, 0);
    auto* switches = new wxBoxSizer(wxVERTICAL);
    switches->Add(hyphenation, 0, wxBOTTOM, 4);
    switches->Add(bookStyles, 0, wxBOTTOM, 4);
    switches->Add(bookFonts, 0);
    // The empty cell fills the label column of the switches row.
    grid->AddSpacer(0);
    grid->Add(switches, 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The stretch spacer pushes the three buttons to the right edge.
    buttons->AddStretchSpacer();
    buttons->Add(apply, 0, wxLEFT, 6);
    buttons->Add(ok, 0, wxLEFT, 6);
    buttons->Add(cancel, 0, wxLEFT, 6);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND | wxALL, 12);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    // The dialog is sized to fit its sizers, then focus is put on the scheme that is checked.
    dialog.SetSizerAndFit(column);
    (night->GetValue() ? night : sepia->GetValue() ? sepia : day)->SetFocus();
    dialog.RunModal();
}
