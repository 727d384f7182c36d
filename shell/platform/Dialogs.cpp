/*
 * Wraps the toolkit's modal message box and open-file dialog behind UTF-8 strings and the frame
 * window. Each dialog gets its parent from ParentOf, so a null owner or a frame whose window is
 * gone gives a dialog without a parent. File filters become the toolkit's wildcard string through
 * Wildcard.
 */
#include "shell/platform/Dialogs.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "shell/platform/FrameWindow.h"
#include "shell/platform/FrameWindowImpl.h"

namespace {

wxWindow* ParentOf(FrameWindow* owner) {
    return owner && owner->IsAlive() ? owner->Impl().Window() : nullptr;
}

// "Name (*.a)|*.a|Books|*.a;*.b"
wxString Wildcard(const std::vector<FileFilter>& filters) {
    wxString wildcard;
    // Filters are joined by "|" and a filter's patterns by ";", e.g. {"Books", {"*.a", "*.b"}} and
    // {"All", {"*"}} give "Books|*.a;*.b|All|*"; the name is used as given, without its patterns
    // added.
    for (const FileFilter& filter : filters) {
        if (!wildcard.empty()) wildcard += "|";
        wxString patterns;
        for (const std::string& pattern : filter.patterns) {
            if (!patterns.empty()) patterns += ";";
            patterns += wxString::FromUTF8(pattern.c_str());
        }
        wildcard += wxString::FromUTF8(filter.name.c_str()) + "|" + patterns;
    }
    return wildcard;
}

}  // namespace

void ShowMessageBox(FrameWindow* owner, const std::string& text, const std::string& caption) {
    wxMessageDialog dialog(ParentOf(owner), wxString::FromUTF8(text.c_str()),
                           wxString::FromUTF8(caption.c_str()), wxOK | wxICON_EXCLAMATION);
    dialog.ShowModal();
}

std::vector<std::string> ChooseFilesToOpen(FrameWindow* owner, const std::string& title,
                                           const std::vector<FileFilter>& filters) {
    wxFileDialog dialog(ParentOf(owner), wxString::FromUTF8(title.c_str()), wxEmptyString,
                        wxEmptyString, Wildcard(filters),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    std::vector<std::string> paths;
    // Any result other than OK, such as cancelling, returns the empty vector.
    if (dialog.ShowModal() != wxID_OK) return paths;
    wxArrayString chosen;
    dialog.GetPaths(chosen);
    for (const wxString& path : chosen)
        paths.push_back(path.utf8_string());
    return paths;
}
