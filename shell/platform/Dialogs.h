#pragma once

#include <string>
#include <vector>

#include "shell/BookExtensions.h"

class FrameWindow;

// A modal message box with an OK button, owned by the frame (null: no owner).
void ShowMessageBox(FrameWindow* owner, const std::string& text, const std::string& caption);

// The modal open dialog ("Open", existing files, several may be chosen). The chosen paths, the
// first as the dialog lists it; empty when cancelled.
std::vector<std::string> ChooseFilesToOpen(FrameWindow* owner, const std::string& title,
                                           const std::vector<FileFilter>& filters);
