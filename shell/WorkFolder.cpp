#include "shell/WorkFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string WorkFolderRefusal(const std::string& folder) {
    if (folder.empty()) return "the work folder path is empty";
    const fs::path path(folder);
    if (!path.is_absolute()) return "the work folder path is not absolute: " + folder;
    const fs::path normal = path.lexically_normal();
    if (normal == normal.root_path() || normal.relative_path().empty())
        return "the work folder is the root folder: " + folder;
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(path, error)))
        return "the work folder is a symbolic link: " + folder;
    return "";
}

WorkFolderCleaning CleanWorkFolder(const std::string& folder) {
    WorkFolderCleaning result;
    result.refusal = WorkFolderRefusal(folder);
    if (!result.refusal.empty()) return result;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(fs::symlink_status(folder, error))) {
        result.refusal = "the work folder cannot be made: " + folder;
        return result;
    }
    // The error_code forms throughout: a folder that changes while it is listed ends the listing
    // instead of throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::error_code entryError;
        // symlink_status: a link to a folder is a link, not a folder, and stays.
        if (!fs::is_directory(entry.symlink_status(entryError))) continue;
        // remove_all removes links inside as links and never descends through them.
        fs::remove_all(entry.path(), entryError);
        if (entryError)
            ++result.failedFolders;
        else
            ++result.removedFolders;
    }
    result.done = result.failedFolders == 0;
    return result;
}
