/*
 * Works out the reader's three folders under the XDG homes, pairs old folders with them, and moves
 * the old folders' files across. A caller takes the targets from ReaderFoldersIn, passes them to
 * OldFolderMoves, then runs MoveOldFolder on each move. An empty path means that folder is
 * unknown, so its move is left out or does nothing.
 */
#include "shell/ReaderFolders.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

const char* const kReaderFolderName = "quillet";

namespace {

// An unknown home stays "" rather than becoming the relative path "quillet"; "/home/u/.config"
// gives "/home/u/.config/quillet".
std::string Under(const std::string& home, const std::string& name) {
    if (home.empty()) return "";
    return (fs::path(home) / name).string();
}

}  // namespace

ReaderFolders ReaderFoldersIn(const std::string& configHome, const std::string& stateHome,
                              const std::string& cacheHome) {
    return {Under(configHome, kReaderFolderName), Under(stateHome, kReaderFolderName),
            Under(cacheHome, kReaderFolderName)};
}

std::vector<FolderMove> OldFolderMoves(const std::string& configHome, const std::string& stateHome,
                                       const std::string& dataHome, const ReaderFolders& folders) {
    std::vector<FolderMove> moves;
    // A move is listed only when both its old home and its new folder are known. The old folder
    // under the data home goes to the cache folder.
    if (!configHome.empty() && !folders.config.empty())
        moves.push_back({Under(configHome, "Marnwick"),
                         folders.config,
                         {{"Marnwick.conf", std::string(kReaderFolderName) + ".conf"}}});
    if (!stateHome.empty() && !folders.state.empty())
        moves.push_back({Under(stateHome, "Quillet"), folders.state, {}});
    if (!dataHome.empty() && !folders.cache.empty())
        moves.push_back({Under(dataHome, "Ostrel"), folders.cache, {}});
    return moves;
}

FolderMoveResult MoveOldFolder(const FolderMove& move) {
    FolderMoveResult result;
    std::error_code error;
    // On a file system whose names ignore case the old state folder "Quillet" is the new one.
    if (move.from.empty() || move.to.empty() ||
        !fs::is_directory(fs::symlink_status(move.from, error)) ||
        fs::equivalent(move.from, move.to, error))
        return result;
    fs::create_directories(move.to, error);
    if (error) {
        result.problems.push_back("cannot make " + move.to + ": " + error.message());
        return result;
    }
    // Entries are gathered before any rename, so the listing is not changed while it runs. A
    // listing error ends the loop, and what was gathered so far is still moved.
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(move.from, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code entryError;
        // symlink_status makes a link to a folder count as a file, so the link itself is moved
        // while real folders stay.
        if (!fs::is_directory(it->symlink_status(entryError))) entries.push_back(it->path());
    }
    for (const fs::path& entry : entries) {
        std::string name = entry.filename().string();
        for (const auto& [oldName, newName] : move.renames)
            if (name == oldName) name = newName;
        const fs::path target = fs::path(move.to) / name;
        std::error_code entryError;
        // Checked without following links, so even a dangling link of that name holds the place
        // and the old file is kept.
        if (fs::exists(fs::symlink_status(target, entryError))) {
            ++result.kept;
            continue;
        }
        fs::rename(entry, target, entryError);
        if (entryError) {
            result.problems.push_back("cannot move " + entry.string() + " to " + target.string() +
                                      ": " + entryError.message());
            continue;
        }
        ++result.moved;
    }
    // Only an empty folder goes: remove() never deletes what it holds.
    fs::remove(move.from, error);
    return result;
}
