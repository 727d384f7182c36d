/*
 * RegisterShippedFonts loads every font file in a folder whose name ends in lowercase ".ttf" and
 * reports each one to an optional console stream; the tests capture that stream through a
 * temporary file. FontFolderCandidates lists the folders to try, with the installed folder last,
 * and FindFontFolder returns the first that exists, or "" when none does.
 */
#include "shell/ShellFonts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/graphics/KsFontManager.h"
#include "shell/platform/SpecialFolders.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Uses a temporary file as the console, rewinds it, and keeps what fread returns from the first
// 4096 bytes. It destroys the font manager after registering, so the next test starts without one.
std::string RegisterAndCapture(const std::string& folder, FontRegistration& result) {
    std::FILE* console = std::tmpfile();
    result = RegisterShippedFonts(folder, console);
    std::string text(4096, '\0');
    std::rewind(console);
    text.resize(std::fread(text.data(), 1, text.size(), console));
    std::fclose(console);
    DestroyFontManager();
    return text;
}

// Only a.ttf and broken.ttf are tried. "Font.TTF" (uppercase), ".ttf" (only four characters) and a
// folder named folder.ttf are skipped and never appear on the console. The non-font counts as
// failed, with an indented "failed" line after its name.
TEST(ShellFonts, OnlyNamesEndingInDotTtfOfFiveOrMoreCharacters) {
    TempDir dir;
    const std::string font = ReadFileBytes(FontsDir() + "/DejaVuSans.ttf");
    ASSERT_TRUE(WriteFileBytes(dir.file("a.ttf"), font));
    ASSERT_TRUE(WriteFileBytes(dir.file("Font.TTF"), font));
    ASSERT_TRUE(WriteFileBytes(dir.file(".ttf"), font));
    ASSERT_TRUE(WriteFileBytes(dir.file("broken.ttf"), "not a font"));
    fs::create_directories(dir.file("folder.ttf"));
    FontRegistration result;
    const std::string console = RegisterAndCapture(dir.path(), result);
    EXPECT_TRUE(result.managerStarted);
    EXPECT_EQ(result.registered, 1);
    EXPECT_EQ(result.failed, 1);
    EXPECT_NE(console.find("loading font: a.ttf\n"), std::string::npos) << console;
    EXPECT_NE(console.find("loading font: broken.ttf\n    failed\n"), std::string::npos) << console;
    EXPECT_EQ(console.find("Font.TTF"), std::string::npos);
    EXPECT_EQ(console.find("folder.ttf"), std::string::npos);
}

TEST(ShellFonts, WithoutAConsoleTheFontsAreStillRegistered) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("a.ttf"), ReadFileBytes(FontsDir() + "/DejaVuSans.ttf")));
    ASSERT_TRUE(WriteFileBytes(dir.file("broken.ttf"), "not a font"));
    const FontRegistration result = RegisterShippedFonts(dir.path(), nullptr);
    DestroyFontManager();
    EXPECT_EQ(result.registered, 1);
    EXPECT_EQ(result.failed, 1);
}

TEST(ShellFonts, TheShippedFolderIsFoundFromABuildFolder) {
    // A program in <source>/build/shell finds <source>/fonts two levels up, as this test
    // program in <source>/build/tests does.
    const std::string found = FindFontFolder(FontFolderCandidates(ExecutableFolder(), ""));
    EXPECT_TRUE(fs::equivalent(found, FontsDir())) << found;
}

TEST(ShellFonts, TheInstalledFolderComesLast) {
    // Five candidates: the program folder's fonts first, its ../share path fourth, and the
    // installed folder last.
    const auto candidates = FontFolderCandidates("/opt/q/bin", "/usr/share/quillet/fonts");
    ASSERT_EQ(candidates.size(), 5u);
    EXPECT_EQ(candidates.front(), "/opt/q/bin/fonts");
    EXPECT_EQ(candidates[3], "/opt/q/bin/../share/quillet/fonts");
    EXPECT_EQ(candidates.back(), "/usr/share/quillet/fonts");
    EXPECT_EQ(FindFontFolder({"/nonexistent/fonts"}), "");
}

}  // namespace
