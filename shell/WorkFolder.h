#pragma once

#include <string>

// The reader's work folder, its own folder in the user's cache folder (ReaderFolders.h). Its
// subfolders are scratch space of earlier runs and are deleted at start-up; plain files in it are
// left alone.

// Why a folder may not be cleaned, or "" when it may: the path must be absolute, must not be the
// root (in any spelling, "//" or "/."), and must not itself be a symbolic link.
std::string WorkFolderRefusal(const std::string& folder);

struct WorkFolderCleaning {
    bool done = false;    // the folder exists and every subfolder was deleted
    std::string refusal;  // set when the folder was refused (nothing touched)
    int removedFolders = 0;
    int failedFolders = 0;
};

// Creates the folder when missing, then deletes every subfolder in it with all it holds. Symbolic
// links are never followed: a link in the folder (to a folder or not) is left alone, and links
// inside a deleted subfolder are removed as links.
WorkFolderCleaning CleanWorkFolder(const std::string& folder);
