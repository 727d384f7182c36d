#pragma once

#include <string>
#include <vector>

// The file name extensions the reader opens. The engine recognises every format by its content;
// the names only keep the open dialog, the recent list and dropped files to books.

// Lower-case extensions with their dot, the reader's own ".mobi" first.
const std::vector<std::string>& AcceptedBookExtensions();

// The extension of the path's file name, lower-cased (ASCII), from its last "."; "" when the
// name has none. "Book.FB2.zip" gives ".zip".
std::string LowerCaseExtension(const std::string& path);

// Whether a path names a file the reader opens, by its extension (compared in lower case).
bool IsAcceptedBookPath(const std::string& path);

// The message for a refused file, e.g. "Please input valid file (*.mobi)".
std::string RefusedFileMessage();

// The open dialog's filters, in order: "Mobi Files (*.mobi)", then all readable books.
struct FileFilter {
    std::string name;                   // "Mobi Files (*.mobi)"
    std::vector<std::string> patterns;  // "*.mobi"
};
std::vector<FileFilter> OpenDialogFilters();
