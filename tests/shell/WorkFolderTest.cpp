/*
 * Tests WorkFolderRefusal, which returns a non-empty reason for a folder that may not be cleaned.
 * It also tests CleanWorkFolder, which creates the folder when it is missing and removes its
 * subfolders while keeping its plain files. A refused folder must leave done false and nothing
 * removed. Symbolic links are checked on both sides: a link inside the folder must not lead to
 * deleting what it points to, and a work folder that is itself a link is refused.
 */
#include "shell/WorkFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct RefusalCase {
    const char* folder;
};

class WorkFolderRefusalTest : public testing::TestWithParam<RefusalCase> {};

// Both entry points are checked, so the standalone refusal check and the refusal during cleaning
// must agree for every case.
TEST_P(WorkFolderRefusalTest, IsRefused) {
    EXPECT_NE(WorkFolderRefusal(GetParam().folder), "") << GetParam().folder;
    const WorkFolderCleaning cleaning = CleanWorkFolder(GetParam().folder);
    EXPECT_FALSE(cleaning.done);
    EXPECT_EQ(cleaning.removedFolders, 0);
}

// Empty, relative, root and root-resolving paths are refused. Case names come from the parameter
// index because most of these paths are nothing but punctuation.
INSTANTIATE_TEST_SUITE_P(Folders, WorkFolderRefusalTest,
                         testing::Values(RefusalCase{""}, RefusalCase{"quillet"},
                                         RefusalCase{"./quillet"}, RefusalCase{"/"},
                                         RefusalCase{"//"}, RefusalCase{"/."},
                                         RefusalCase{"/tmp/.."}),
                         [](const auto& p) { return "folder" + std::to_string(p.index); });

TEST(WorkFolder, CreatedWhenMissing) {
    TempDir dir;
    // Parent folders are made too, since cache does not yet exist in the fresh temporary
    // directory.
    const std::string folder = dir.file("cache/quillet");
    const WorkFolderCleaning cleaning = CleanWorkFolder(folder);
    EXPECT_TRUE(cleaning.done) << cleaning.refusal;
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(WorkFolder, SubfoldersGoFilesStay) {
    TempDir dir;
    const std::string folder = dir.file("quillet");
    fs::create_directories(folder + "/old1/deep/er");
    fs::create_directories(folder + "/old2");
    ASSERT_TRUE(WriteFileBytes(folder + "/old1/deep/er/f", "x"));
    ASSERT_TRUE(WriteFileBytes(folder + "/keep.txt", "x"));
    const WorkFolderCleaning cleaning = CleanWorkFolder(folder);
    EXPECT_TRUE(cleaning.done);
    // removedFolders counts direct subfolders only: old1 holds two nested levels, yet the total is
    // 2.
    EXPECT_EQ(cleaning.removedFolders, 2);
    EXPECT_FALSE(fs::exists(folder + "/old1"));
    EXPECT_FALSE(fs::exists(folder + "/old2"));
    EXPECT_TRUE(fs::exists(folder + "/keep.txt"));
}

TEST(WorkFolder, LinksAreNeverFollowedOutOfIt) {
    TempDir dir;
    const std::string outside = dir.file("precious");
    fs::create_directories(outside + "/sub");
    ASSERT_TRUE(WriteFileBytes(outside + "/sub/data", "keep me"));
    const std::string folder = dir.file("quillet");
    fs::create_directories(folder + "/old");
    // A link in the folder to a folder outside, and one inside a subfolder that goes.
    fs::create_directory_symlink(outside, folder + "/link");
    fs::create_directory_symlink(outside, folder + "/old/link");
    const WorkFolderCleaning cleaning = CleanWorkFolder(folder);
    EXPECT_TRUE(cleaning.done);
    EXPECT_FALSE(fs::exists(folder + "/old"));
    // The link placed directly in the folder survives as a link, while the one inside old goes
    // away with old. In both cases the target's contents stay intact.
    EXPECT_TRUE(fs::is_symlink(folder + "/link"));
    EXPECT_EQ(ReadFileBytes(outside + "/sub/data"), "keep me");
}

TEST(WorkFolder, AWorkFolderThatIsALinkIsRefused) {
    TempDir dir;
    const std::string home = dir.file("home");
    fs::create_directories(home + "/Documents");
    fs::create_directory_symlink(home, dir.file("quillet"));
    const WorkFolderCleaning cleaning = CleanWorkFolder(dir.file("quillet"));
    EXPECT_FALSE(cleaning.done);
    EXPECT_NE(cleaning.refusal, "");
    // The linked work folder points at a folder holding Documents, which must still exist after
    // the refusal.
    EXPECT_TRUE(fs::is_directory(home + "/Documents"));
}

}  // namespace
