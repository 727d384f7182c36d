/*
 * Puts UTF-8 text on the main clipboard, not the primary selection, while the clipboard is locked.
 */
#include "shell/platform/Clipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

bool SetClipboardText(const std::string& utf8) {
    wxClipboardLocker locker;
    if (!locker) return false;
    wxTheClipboard->UsePrimarySelection(false);
    return wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(utf8.c_str())));
}
