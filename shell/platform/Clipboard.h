#pragma once

#include <string>

// Puts UTF-8 text on the desktop clipboard as Unicode text; false when the clipboard cannot be
// opened. The reader keeps offering the text until something else takes the clipboard.
bool SetClipboardText(const std::string& utf8);
