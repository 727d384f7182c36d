/*
 * Runs RegisterWithDesktop against the real xdg-mime inside a temporary home. It writes the
 * desktop entry and MIME package only when their content changes, updates the MIME database when
 * update-mime-database exists, and makes the reader the default only for types that have no
 * default yet. TemporaryDesktop redirects HOME and the XDG folders for one test and restores the
 * environment in its destructor, and tests needing xdg-mime skip when it is absent. Two tests pass
 * a fake DesktopToolRunner to cover failures, and the file also covers RunProgram and
 * WriteFileWhenChanged.
 */
#include "shell/DesktopRegistration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "shell/BookExtensions.h"
#include "shell/DesktopEntry.h"
#include "shell/platform/RunProgram.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Points HOME and every XDG folder into a temporary folder and forgets the desktop session, so
// xdg-mime works in its generic way on files of the test only; restores everything after.
class TemporaryDesktop {
public:
    // Set saves each variable's old value on its first change only, so the destructor restores the
    // state from before the test even if a name is set twice.
    TemporaryDesktop() {
        Set("HOME", dir_.path());
        Set("XDG_DATA_HOME", DataHome());
        Set("XDG_CONFIG_HOME", ConfigHome());
        Set("XDG_DATA_DIRS", dir_.file("system-data"));
        Set("XDG_CONFIG_DIRS", dir_.file("system-config"));
        for (const char* name :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
              "GNOME_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX", "XDG_SESSION_DESKTOP"})
            Set(name, nullptr);
    }
    ~TemporaryDesktop() {
        // A variable that was unset before the test is unset again rather than set to an empty
        // value.
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    std::string DataHome() const { return dir_.file("data"); }
    std::string ConfigHome() const { return dir_.file("config"); }
    std::string EntryPath() const { return DataHome() + "/applications/quillet.desktop"; }
    std::string PackagePath() const { return DataHome() + "/mime/packages/quillet.xml"; }
    // The data folder decides where the entry and package are written (EntryPath, PackagePath);
    // the second value is the programPath written into Exec.
    DesktopPlaces Places() const { return {DataHome(), "/opt/quillet/bin/quillet", "quillet"}; }

private:
    void Set(const std::string& name, const std::string& value) { Set(name, value.c_str()); }
    void Set(const std::string& name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            // std::getenv returns null for an unset variable; storing that as nullopt lets the
            // destructor tell unset from empty.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

    TempDir dir_;
    std::map<std::string, std::optional<std::string>> saved_;
};

bool HasXdgMime() {
    return !FindProgram("xdg-mime").empty();
}

constexpr char kMobiType[] = "application/x-mobipocket-ebook";

std::string QueryDefault(const std::string& type = kMobiType) {
    // A failed run gives "<failed>", so a comparison with a desktop file name fails visibly.
    // Trailing newlines and blanks are cut from xdg-mime's answer.
    const auto answer = RunProgram({"xdg-mime", "query", "default", type}, 5000);
    if (!answer) return "<failed>";
    std::string text = *answer;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

fs::file_time_type ModifiedAt(const std::string& path) {
    std::error_code error;
    // The error_code overload does not throw; for a missing file it returns file_time_type::min(),
    // so the comparisons still run.
    return fs::last_write_time(path, error);
}

TEST(DesktopRegistration, WritesTheEntryAndTheTypesAndBecomesTheDefaultWhereNoneIs) {
    if (!HasXdgMime()) GTEST_SKIP() << "xdg-mime is not installed (xdg-utils)";
    TemporaryDesktop desktop;
    const DesktopRegistration result = RegisterWithDesktop(desktop.Places(), RunDesktopTool);
    EXPECT_TRUE(result.entryWritten);
    EXPECT_TRUE(result.mimePackageWritten);
    // Nothing had a default in the fresh home, so every reader type was claimed.
    EXPECT_EQ(result.madeDefaultFor.size(), ReaderBookTypes().size());
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(ReadFileBytes(desktop.EntryPath()),
              DesktopEntryText("/opt/quillet/bin/quillet", "quillet"));
    EXPECT_EQ(ReadFileBytes(desktop.PackagePath()), MimePackageText());
    EXPECT_EQ(QueryDefault(), "quillet.desktop");
    EXPECT_EQ(QueryDefault("application/epub+zip"), "quillet.desktop");
    // The database update is checked only where the tool is installed; mime.cache is the file it
    // writes under the data folder.
    if (!FindProgram("update-mime-database").empty()) {
        EXPECT_TRUE(result.mimeDatabaseUpdated);
        EXPECT_TRUE(fs::exists(desktop.DataHome() + "/mime/mime.cache"));
    }
}

TEST(DesktopRegistration, ASecondStartRewritesNothing) {
    if (!HasXdgMime()) GTEST_SKIP() << "xdg-mime is not installed (xdg-utils)";
    TemporaryDesktop desktop;
    (void)RegisterWithDesktop(desktop.Places(), RunDesktopTool);
    const std::string mimeApps = desktop.ConfigHome() + "/mimeapps.list";
    // Contents and modification times are taken after the first run, so the second run can be
    // shown to touch none of the three files.
    const std::string mimeAppsBefore = ReadFileBytes(mimeApps);
    const auto entryTime = ModifiedAt(desktop.EntryPath());
    const auto packageTime = ModifiedAt(desktop.PackagePath());
    const auto mimeAppsTime = ModifiedAt(mimeApps);

    const DesktopRegistration again = RegisterWithDesktop(desktop.Places(), RunDesktopTool);
    EXPECT_FALSE(again.entryWritten);
    EXPECT_FALSE(again.mimePackageWritten);
    EXPECT_FALSE(again.mimeDatabaseUpdated);
    // The defaults set by the first run are now present, so none is claimed again.
    EXPECT_TRUE(again.madeDefaultFor.empty());
    EXPECT_EQ(ModifiedAt(desktop.EntryPath()), entryTime);
    EXPECT_EQ(ModifiedAt(desktop.PackagePath()), packageTime);
    EXPECT_EQ(ModifiedAt(mimeApps), mimeAppsTime);
    EXPECT_EQ(ReadFileBytes(mimeApps), mimeAppsBefore);
}

TEST(DesktopRegistration, AChangedProgramPathRewritesTheEntry) {
    if (!HasXdgMime()) GTEST_SKIP() << "xdg-mime is not installed (xdg-utils)";
    TemporaryDesktop desktop;
    (void)RegisterWithDesktop(desktop.Places(), RunDesktopTool);
    DesktopPlaces moved = desktop.Places();
    // Only the program path changes. MimePackageText takes no arguments, so the package stays as
    // it was while the entry is rewritten.
    moved.programPath = "/usr/local/bin/quillet";
    const DesktopRegistration result = RegisterWithDesktop(moved, RunDesktopTool);
    EXPECT_TRUE(result.entryWritten);
    EXPECT_FALSE(result.mimePackageWritten);
    // The new path has no blanks, so Exec holds it bare.
    EXPECT_NE(ReadFileBytes(desktop.EntryPath()).find("Exec=/usr/local/bin/quillet %f\n"),
              std::string::npos);
}

TEST(DesktopRegistration, NeverTakesAnotherProgramsPlace) {
    if (!HasXdgMime()) GTEST_SKIP() << "xdg-mime is not installed (xdg-utils)";
    TemporaryDesktop desktop;
    const std::string other = desktop.DataHome() + "/applications/other-reader.desktop";
    fs::create_directories(desktop.DataHome() + "/applications");
    fs::create_directories(desktop.ConfigHome());
    // Another application declares the MOBI type and mimeapps.list names it as that type's
    // default, which the registration must leave in place.
    ASSERT_TRUE(WriteFileBytes(other,
                               "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n"
                               "MimeType=application/x-mobipocket-ebook;\n"));
    const std::string mimeApps = desktop.ConfigHome() + "/mimeapps.list";
    const std::string chosen =
        "[Default Applications]\napplication/x-mobipocket-ebook=other-reader.desktop\n";
    ASSERT_TRUE(WriteFileBytes(mimeApps, chosen));

    const DesktopRegistration result = RegisterWithDesktop(desktop.Places(), RunDesktopTool);
    // The other types had no default, the MOBI type keeps its own.
    EXPECT_EQ(std::count(result.madeDefaultFor.begin(), result.madeDefaultFor.end(), kMobiType), 0);
    // Every other reader type still had no default, so the count is one less than all of them.
    EXPECT_EQ(result.madeDefaultFor.size(), ReaderBookTypes().size() - 1);
    // Offered in "Open with" all the same.
    EXPECT_TRUE(result.entryWritten);
    EXPECT_NE(ReadFileBytes(mimeApps).find(chosen), std::string::npos);
    EXPECT_EQ(QueryDefault(), "other-reader.desktop");
}

TEST(DesktopRegistration, FailuresAreIgnored) {
    TemporaryDesktop desktop;
    // The data folder is a file: nothing can be written under it; no tool answers.
    ASSERT_TRUE(WriteFileBytes(desktop.DataHome(), "not a folder"));
    int calls = 0;
    // A runner that returns no output for any command acts as if every tool failed; the count
    // shows it was still called.
    const DesktopToolRunner broken = [&calls](const std::vector<std::string>&) {
        ++calls;
        return std::optional<std::string>();
    };
    const DesktopRegistration result = RegisterWithDesktop(desktop.Places(), broken);
    EXPECT_TRUE(result.failed);
    EXPECT_FALSE(result.entryWritten);
    EXPECT_FALSE(result.mimePackageWritten);
    // The default is unknown when the query fails: it is not set blindly.
    EXPECT_TRUE(result.madeDefaultFor.empty());
    EXPECT_GE(calls, 1);
}

TEST(DesktopRegistration, NoDataFolderRegistersNothing) {
    int calls = 0;
    const DesktopToolRunner counting = [&calls](const std::vector<std::string>&) {
        ++calls;
        return std::optional<std::string>("");
    };
    // An empty data folder stops registration before any tool runs, so the counter stays 0.
    const DesktopRegistration result = RegisterWithDesktop({"", "/usr/bin/quillet", "q"}, counting);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(calls, 0);
}

TEST(RunProgram, OutputStatusAndTimeLimit) {
    // Output comes back with its newline. A non-zero exit status, an unknown program and a run
    // past the limit all give nullopt, and sleep 5 exceeds the limit of 200. The third argument
    // caps the output, so ten printed bytes come back as four.
    EXPECT_EQ(RunProgram({"echo", "a b"}, 5000), std::optional<std::string>("a b\n"));
    EXPECT_EQ(RunProgram({"false"}, 5000), std::nullopt);
    EXPECT_EQ(RunProgram({"no-such-program-of-quillet"}, 5000), std::nullopt);
    EXPECT_EQ(RunProgram({"sleep", "5"}, 200), std::nullopt);
    EXPECT_EQ(RunProgram({"printf", "0123456789"}, 5000, 4), std::optional<std::string>("0123"));
}

TEST(WriteFileWhenChanged, WritesOnlyADifference) {
    TempDir dir;
    const std::string path = dir.file("a/b/file.txt");
    bool failed = false;
    // Returns true only when it writes: the first call creates the missing folders a/b, the repeat
    // of "one" is skipped, and "two" replaces it.
    EXPECT_TRUE(WriteFileWhenChanged(path, "one", failed));
    EXPECT_FALSE(WriteFileWhenChanged(path, "one", failed));
    EXPECT_TRUE(WriteFileWhenChanged(path, "two", failed));
    EXPECT_FALSE(failed);
    EXPECT_EQ(ReadFileBytes(path), "two");
    // Exactly one entry in a/b shows that the writes leave no extra file beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("a/b")), fs::directory_iterator()), 1);
}

}  // namespace
