/*
 * Shows the reader settings dialog and applies what the reader chose. DoModal reads the document's
 * present settings into a property container, turns them, with the registered font faces, into a
 * form, traces its fields and opens the dialog. Each Apply or OK press comes to OnApply, which
 * merges the form into freshly read settings through SettingsFromForm, applies them to the
 * document and then runs afterApply.
 */
#include "shell/CSettingsDlg.h"

#include "engine/graphics/KsFontManager.h"
#include "shell/CPagorelDoc.h"
#include "shell/ShellTrace.h"
#include "shell/platform/SettingsDialog.h"

const char* const CSettingsDlg::kCaption = "Settings";

namespace {

// Empty when GetFontManager gives no manager, so the form then lists no faces.
KsString16Collection RegisteredFaces() {
    KsString16Collection faces;
    if (KsFontManager* manager = GetFontManager()) manager->getFaceList(faces);
    return faces;
}

// The dialog's fields for the trace, as the controls show them.
std::vector<LabelledText> FormFields(const ReaderSettingsForm& form) {
    const auto number = [](int value) { return std::to_string(value); };
    const auto onOff = [](bool value) { return std::string(value ? "on" : "off"); };
    // A face index outside the list is traced as an empty font name.
    const bool hasFace = form.face >= 0 && form.face < static_cast<int>(form.faces.size());
    return {
        {"Colours", SchemeName(form.scheme)},
        {"Font", hasFace ? form.faces[form.face] : ""},
        {"Line spacing", number(form.interlineSpace)},
        {"Top", number(form.marginTop)},
        {"Bottom", number(form.marginBottom)},
        {"Left", number(form.marginLeft)},
        {"Right", number(form.marginRight)},
        {"Hyphenation", onOff(form.hyphenation)},
        {"Styles", onOff(form.bookStyles)},
        {"Fonts", onOff(form.bookFonts)},
    };
}

}  // namespace

CSettingsDlg::CSettingsDlg(CPagorelDoc& document, FrameWindow& owner,
                           std::function<void()> afterApply)
    : document_(document), owner_(owner), afterApply_(std::move(afterApply)) {}

void CSettingsDlg::DoModal() {
    KsRef<TnPropContainer> present = CreatePropContainer();
    document_.GetReaderSettings(*present);
    ReaderSettingsForm form = FormFromSettings(*present, RegisteredFaces());
    ShellTrace::Get().DialogOpened(kCaption, FormFields(form));
    ShowSettingsDialog(&owner_, form,
                       [this](const ReaderSettingsForm& chosen) { OnApply(chosen); });
    ShellTrace::Get().DialogClosed(kCaption);
}

void CSettingsDlg::OnApply(const ReaderSettingsForm& form) {
    // The settings are read again on each press, not kept from DoModal, so the form is laid over
    // what the document holds now, such as the result of an earlier Apply.
    KsRef<TnPropContainer> present = CreatePropContainer();
    document_.GetReaderSettings(*present);
    (void)document_.ApplyReaderSettings(*SettingsFromForm(form, *present));
    if (afterApply_) afterApply_();
}
