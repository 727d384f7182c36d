/*
 * Tests the shell's start-up helpers: ParseCommandLine turns argument words into an action, a book
 * and an error text. VersionText and AboutText are built from kAppVersion, and FindReadme searches
 * from a program folder for an installed or source-tree README. The FindReadme cases build their
 * folders inside a TempDir, so only the layouts under test exist.
 */
#include "shell/AppInfo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestSupport.h"

namespace {

// Creates the parent folders first and ignores any error there, leaving WriteFileBytes to report a
// failed write.
bool WriteFileMakingFolders(const std::string& path, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return WriteFileBytes(path, bytes);
}

using Action = CommandLine::Action;

struct LineCase {
    std::vector<std::string> words;
    Action action;
    std::string book;
};

class ParseCommandLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ParseCommandLineTest, Parses) {
    const CommandLine line = ParseCommandLine(GetParam().words);
    EXPECT_EQ(line.action, GetParam().action) << line.wrong;
    EXPECT_EQ(line.book, GetParam().book);
    // wrong must be empty exactly when the action is not Wrong, so every rejected line carries
    // text.
    EXPECT_EQ(line.wrong.empty(), GetParam().action != Action::Wrong);
}

// A book word is kept even on a Wrong line, so "a b" keeps "a". "--" makes the next word a book
// even if it starts with a dash, a lone "-" is already a book, and an option after a book still
// takes effect. Cases are named by index.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCommandLineTest,
    testing::Values(LineCase{{}, Action::Read, ""},
                    LineCase{{"book.epub"}, Action::Read, "book.epub"},
                    LineCase{{"--help"}, Action::Help, ""}, LineCase{{"-h"}, Action::Help, ""},
                    LineCase{{"book", "--help"}, Action::Help, "book"},
                    LineCase{{"--version"}, Action::Version, ""},
                    LineCase{{"-V"}, Action::Version, ""},
                    LineCase{{"--register-desktop"}, Action::RegisterDesktop, ""},
                    LineCase{{"--register-desktop", "book"}, Action::Wrong, "book"},
                    LineCase{{"--", "-odd name"}, Action::Read, "-odd name"},
                    LineCase{{"-"}, Action::Read, "-"}, LineCase{{"--nope"}, Action::Wrong, ""},
                    LineCase{{"a", "b"}, Action::Wrong, "a"}),
    [](const auto& p) { return std::to_string(p.index); });

TEST(AppInfo, VersionComesFromTheBuild) {
    EXPECT_EQ(VersionText(), std::string("quillet ") + kAppVersion + "\n");
    // A non-empty version keeps the version line from ending right after the name.
    EXPECT_STRNE(kAppVersion, "");
}

TEST(AppInfo, AboutNamesVersionLicenceAndReadme) {
    const std::string about = AboutText("/usr/share/doc/quillet/README.md");
    EXPECT_NE(about.find(std::string("Quillet ") + kAppVersion), std::string::npos);
    EXPECT_NE(about.find("MIT"), std::string::npos);
    EXPECT_NE(about.find("/usr/share/doc/quillet/README.md"), std::string::npos);
    EXPECT_EQ(about.find("invalid"), std::string::npos);
}

TEST(AppInfo, ReadmeOfTheInstalledPrefixFirst) {
    TempDir dir;
    ASSERT_TRUE(
        WriteFileMakingFolders(dir.file("prefix/share/doc/quillet/README.md"), "installed"));
    ASSERT_TRUE(WriteFileMakingFolders(dir.file("README.md"), "source"));
    // The program folders exist, as a running program's does.
    for (const char* folder : {"prefix/bin", "build/shell", "elsewhere/a/b/c"})
        std::filesystem::create_directories(dir.file(folder));
    // The installed copy under the prefix wins even though a source-tree README also exists in the
    // same TempDir.
    EXPECT_EQ(FindReadme(dir.file("prefix/bin"), ""),
              dir.file("prefix/share/doc/quillet/README.md"));
    // A program in <source>/build/shell finds the source tree's.
    EXPECT_EQ(FindReadme(dir.file("build/shell"), ""), dir.file("README.md"));
    // A folder that fits neither layout gives an empty string, not an error.
    EXPECT_EQ(FindReadme(dir.file("elsewhere/a/b/c"), ""), "");
}

}  // namespace
