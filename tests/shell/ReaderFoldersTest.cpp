/*
 * Checks where the reader keeps its config, state and cache folders, and how files in old folders
 * are moved into them. ReaderFoldersIn builds the three folder names from three base directories,
 * OldFolderMoves lists the moves from old locations together with file renames, and MoveOldFolder
 * carries out one move on disk. Each move reports how many files it moved, how many it kept, and
 * any problems. The tests build real trees in a TempDir and read the files back.
 */
#include "shell/ReaderFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Makes the parent folders before writing; an error from making them is dropped, so the write's
// own result is what is returned.
bool WriteFileMakingFolders(const std::string& path, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return WriteFileBytes(path, bytes);
}

// An empty base gives an empty folder, never a relative name.
TEST(ReaderFolders, OneGuessableNameInEachHome) {
    const ReaderFolders folders = ReaderFoldersIn("/h/.config", "/h/.local/state", "/h/.cache");
    EXPECT_EQ(folders.config, "/h/.config/quillet");
    EXPECT_EQ(folders.state, "/h/.local/state/quillet");
    EXPECT_EQ(folders.cache, "/h/.cache/quillet");
    EXPECT_EQ(ReaderFoldersIn("", "", "").config, "");
}

// Three moves in the order config, state, cache. The cache move takes its source from the third
// argument and its target from the cache folder, and only the config move renames a file.
TEST(ReaderFolders, OldFoldersOfEarlierVersions) {
    const ReaderFolders folders = ReaderFoldersIn("/c", "/s", "/k");
    const std::vector<FolderMove> moves = OldFolderMoves("/c", "/s", "/d", folders);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].from, "/c/Marnwick");
    EXPECT_EQ(moves[0].to, "/c/quillet");
    ASSERT_EQ(moves[0].renames.size(), 1u);
    EXPECT_EQ(moves[0].renames[0].first, "Marnwick.conf");
    EXPECT_EQ(moves[0].renames[0].second, "quillet.conf");
    EXPECT_EQ(moves[1].from, "/s/Quillet");
    EXPECT_EQ(moves[1].to, "/s/quillet");
    EXPECT_EQ(moves[2].from, "/d/Ostrel");
    EXPECT_EQ(moves[2].to, "/k/quillet");
}

// The rename is applied during the move, both files count as moved, and the old folder is removed
// once it is empty.
TEST(ReaderFolders, FilesMoveOverAndTheEmptyOldFolderGoes) {
    TempDir dir;
    ASSERT_TRUE(WriteFileMakingFolders(dir.file("old/Marnwick.conf"), "settings"));
    ASSERT_TRUE(WriteFileMakingFolders(dir.file("old/other"), "other"));
    const FolderMoveResult result =
        MoveOldFolder({dir.file("old"), dir.file("new"), {{"Marnwick.conf", "quillet.conf"}}});
    EXPECT_EQ(result.moved, 2);
    EXPECT_EQ(result.kept, 0);
    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(ReadFileBytes(dir.file("new/quillet.conf")), "settings");
    EXPECT_EQ(ReadFileBytes(dir.file("new/other")), "other");
    EXPECT_FALSE(fs::exists(dir.file("old")));
}

// Subfolders are not moved, so the old folder is left holding them.
TEST(ReaderFolders, AFolderInsideStaysWithTheOldFolder) {
    TempDir dir;
    ASSERT_TRUE(WriteFileMakingFolders(dir.file("old/file"), "moves"));
    ASSERT_TRUE(WriteFileMakingFolders(dir.file("old/notes/a.txt"), "a user's folder"));
    const FolderMoveResult result = MoveOldFolder({dir.file("old"), dir.file("new"), {}});
    EXPECT_EQ(result.moved, 1);
    EXPECT_EQ(ReadFileBytes(dir.file("new/file")), "moves");
    EXPECT_EQ(ReadFileBytes(dir.file("old/notes/a.txt")), "a user's folder");
    EXPECT_FALSE(fs::exists(dir.file("new/notes")));
}

// A file already present in the new folder wins. The old copy stays where it is and counts as
// kept, not moved.
TEST(ReaderFolders, AFileTheNewFolderHasIsKeptAndTheOldOneStays) {
    TempDir dir;
    ASSERT_TRUE(WriteFileMakingFolders(dir.file("old/reading-history"), "old"));
    ASSERT_TRUE(WriteFileMakingFolders(dir.file("old/other"), "moves"));
    ASSERT_TRUE(WriteFileMakingFolders(dir.file("new/reading-history"), "new"));
    const FolderMoveResult result = MoveOldFolder({dir.file("old"), dir.file("new"), {}});
    EXPECT_EQ(result.moved, 1);
    EXPECT_EQ(result.kept, 1);
    EXPECT_EQ(ReadFileBytes(dir.file("new/reading-history")), "new");
    EXPECT_EQ(ReadFileBytes(dir.file("old/reading-history")), "old");
    EXPECT_EQ(ReadFileBytes(dir.file("new/other")), "moves");
}

// Root can remove entries from a 0555 folder, so for root the failure is forced by a plain file
// standing where the new folder should be.
TEST(ReaderFolders, AFailedMoveLeavesTheFileAndSaysSo) {
    if (geteuid() == 0) {
        // Root renames out of a read-only folder all the same: a rename across file systems
        // cannot be arranged here, so the new folder is a file instead.
        TempDir dir;
        ASSERT_TRUE(WriteFileMakingFolders(dir.file("old/a"), "a"));
        ASSERT_TRUE(WriteFileMakingFolders(dir.file("new"), "a file where the folder should be"));
        const FolderMoveResult result = MoveOldFolder({dir.file("old"), dir.file("new"), {}});
        EXPECT_EQ(result.moved, 0);
        ASSERT_EQ(result.problems.size(), 1u);
        EXPECT_EQ(ReadFileBytes(dir.file("old/a")), "a");
        return;
    }
    TempDir dir;
    ASSERT_TRUE(WriteFileMakingFolders(dir.file("old/a"), "a"));
    fs::create_directories(dir.file("new"));
    // Read-only old folder: for a non-root user, moving a file out needs write permission on it.
    ASSERT_EQ(chmod(dir.file("old").c_str(), 0555), 0);
    const FolderMoveResult result = MoveOldFolder({dir.file("old"), dir.file("new"), {}});
    // Write permission is restored so that TempDir can delete the tree.
    chmod(dir.file("old").c_str(), 0755);
    EXPECT_EQ(result.moved, 0);
    ASSERT_EQ(result.problems.size(), 1u);
    // The problem message names the file that stayed.
    EXPECT_NE(result.problems[0].find(dir.file("old/a")), std::string::npos);
    EXPECT_EQ(ReadFileBytes(dir.file("old/a")), "a");
}

// A missing old folder moves nothing and does not create the new folder.
TEST(ReaderFolders, AMissingOrLinkedOldFolderMovesNothing) {
    TempDir dir;
    EXPECT_EQ(MoveOldFolder({dir.file("none"), dir.file("new"), {}}).moved, 0);
    EXPECT_FALSE(fs::exists(dir.file("new")));
    ASSERT_TRUE(WriteFileMakingFolders(dir.file("elsewhere/keep"), "x"));
    // An old folder that is a symbolic link is not followed: nothing moves and its target's files
    // are untouched.
    fs::create_directory_symlink(dir.file("elsewhere"), dir.file("old"));
    EXPECT_EQ(MoveOldFolder({dir.file("old"), dir.file("new"), {}}).moved, 0);
    EXPECT_EQ(ReadFileBytes(dir.file("elsewhere/keep")), "x");
}

}  // namespace
