#pragma once

#include <string>
#include <vector>

// The reader's three folders, each named "quillet" after the XDG base directory rules: settings
// in $XDG_CONFIG_HOME/quillet, the reading history in $XDG_STATE_HOME/quillet, and the work
// folder (scratch space, cleaned at start) in $XDG_CACHE_HOME/quillet. Earlier versions kept
// them under names a user could not guess; their files are moved over at the first start.

extern const char* const kReaderFolderName;  // "quillet"

struct ReaderFolders {
    std::string config;  // "" when the XDG folder is unknown
    std::string state;
    std::string cache;
};

// The folders under the given XDG homes ("" stays "").
ReaderFolders ReaderFoldersIn(const std::string& configHome, const std::string& stateHome,
                              const std::string& cacheHome);

// One old folder whose entries go to a new one; `renames` gives new names for some entries
// (the old profile file gets the new profile's name).
struct FolderMove {
    std::string from;
    std::string to;
    std::vector<std::pair<std::string, std::string>> renames;
};

// The old folders of earlier versions and where their entries go: "Marnwick" under the config
// home (its "Marnwick.conf" becomes "quillet.conf"), "Quillet" under the state home and
// "Ostrel" under the data home.
std::vector<FolderMove> OldFolderMoves(const std::string& configHome, const std::string& stateHome,
                                       const std::string& dataHome, const ReaderFolders& folders);

struct FolderMoveResult {
    int moved = 0;  // files
    int kept = 0;   // the new folder had an entry of that name: the old one stays where it is
    std::vector<std::string> problems;  // one line for each entry that could not be moved
};

// Moves every file of `move.from` into `move.to` (made when missing) by renaming it. A file the
// new folder already has is kept there and the old one left in place; a file that cannot be
// moved stays and is reported. Folders inside stay where they are (the work folder's cleaning
// would delete them in the new place). The old folder is removed when it ends up empty. A
// missing old folder, or one that is a symbolic link, moves nothing. Nothing is deleted.
FolderMoveResult MoveOldFolder(const FolderMove& move);
