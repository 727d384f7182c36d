#include "shell/BookExtensions.h"

#include <algorithm>

const std::vector<std::string>& AcceptedBookExtensions() {
    static const std::vector<std::string> extensions = {
        ".mobi", ".azw",  ".azw3",  ".prc", ".pdb",   ".fb2",   ".htm",  ".html", ".xhtml",
        ".txt",  ".pml",  ".tcr",   ".epub", ".zip",  ".htmlz", ".pmlz", ".chm",  ".rtf",
        ".cbz",
    };
    return extensions;
}

std::string LowerCaseExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart) return "";
    std::string extension = path.substr(dot);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

bool IsAcceptedBookPath(const std::string& path) {
    const std::string extension = LowerCaseExtension(path);
    const auto& accepted = AcceptedBookExtensions();
    return !extension.empty() &&
           std::find(accepted.begin(), accepted.end(), extension) != accepted.end();
}

std::string RefusedFileMessage() {
    return "Please input valid file (*.mobi)";
}

std::vector<FileFilter> OpenDialogFilters() {
    FileFilter books{"Books", {}};
    for (const std::string& extension : AcceptedBookExtensions())
        books.patterns.push_back("*" + extension);
    return {{"Mobi Files (*.mobi)", {"*.mobi"}}, books};
}
