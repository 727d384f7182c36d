#pragma once

#include <functional>

#include "shell/ReaderSettings.h"

class FrameWindow;

// The modal Settings dialog: the page colours ("Day", "Sepia", "Night"), the font face, line
// spacing in percent, the four page margins in pixels, and the switches "Hyphenation", "The
// book's own styles" and "The book's own fonts". "Apply" applies and keeps the dialog open; OK,
// and Enter anywhere but on a button, apply and close it; Escape and Cancel close it (what was
// applied stays). Alt and a letter go to a field: Alt+O the font, Alt+L line spacing, Alt+T,
// Alt+B, Alt+E and Alt+R the top, bottom, left and right margin. `onApply` gets the form as the
// controls hold it; `form` holds what was applied last.
void ShowSettingsDialog(FrameWindow* owner, ReaderSettingsForm& form,
                        const std::function<void(const ReaderSettingsForm&)>& onApply);
