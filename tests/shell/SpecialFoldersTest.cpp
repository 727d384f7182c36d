/*
 * XdgFolder picks a per-user folder. An absolute value from the environment wins; otherwise the
 * home folder is joined with the default relative name, with no doubled slash. The result is ""
 * when home is missing, empty or relative. ExecutableFolder is the folder that ExecutablePath lies
 * in.
 */
#include "shell/platform/SpecialFolders.h"

#include <gtest/gtest.h>

namespace {

TEST(SpecialFolders, XdgRules) {
    EXPECT_EQ(XdgFolder("/x/config", "/home/u", ".config"), "/x/config");
    EXPECT_EQ(XdgFolder(nullptr, "/home/u", ".config"), "/home/u/.config");
    EXPECT_EQ(XdgFolder("", "/home/u/", ".local/share"), "/home/u/.local/share");
    // A relative value would depend on the current folder: ignored.
    EXPECT_EQ(XdgFolder("relative", "/home/u", ".config"), "/home/u/.config");
    EXPECT_EQ(XdgFolder(nullptr, nullptr, ".config"), "");
    EXPECT_EQ(XdgFolder(nullptr, "", ".config"), "");
    EXPECT_EQ(XdgFolder(nullptr, "home", ".config"), "");
    EXPECT_EQ(XdgFolder(nullptr, "/home/u", ".local/state"), "/home/u/.local/state");
}

TEST(SpecialFolders, ExecutableFolderHoldsTheTestProgram) {
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(ExecutablePath().rfind(folder + "/", 0), 0u);
}

}  // namespace
