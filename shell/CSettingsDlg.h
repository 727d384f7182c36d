#pragma once

#include <functional>

#include "shell/ReaderSettings.h"

class CPagorelDoc;
class FrameWindow;

// The Settings dialog ("Settings...", Tools menu) over the reader's document: it shows the
// reader settings the view has and applies what the reader chose to the open book (laid out
// again, the first word of the screen kept on it) and to every book opened after it.
class CSettingsDlg {
public:
    // `afterApply` lays the book out, refreshes the window and keeps the settings (the profile).
    CSettingsDlg(CPagorelDoc& document, FrameWindow& owner, std::function<void()> afterApply);

    void DoModal();

    // A press of Apply or OK with the form as the controls hold it. Public for tests; it needs
    // no toolkit.
    void OnApply(const ReaderSettingsForm& form);

    static const char* const kCaption;

private:
    CPagorelDoc& document_;
    FrameWindow& owner_;
    std::function<void()> afterApply_;
};
