// The reader window among the desktop's other programs: the usual keys (Ctrl+O, Ctrl+W, Ctrl+Q,
// F11 and Escape, Ctrl+plus, Ctrl+minus and Ctrl+0), Help > About, and a start in a fresh home
// that writes only into the reader's own three folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/window/ReaderWindow.h"

namespace fs = std::filesystem;

namespace {

// The time Stop and WaitForExit allow. Stop's 0 means the reader exited with status 0 after
// SIGTERM within this time; a reader that had to be killed gives -1.
constexpr int kStopMs = 5000;

// The first "full-screen=" trace line from `from` on: "1" or "0".
std::optional<std::string> FullScreenState(ReaderWindow& window, size_t from) {
    // Only lines from `from` on count, so a state traced before the key under test cannot answer;
    // the wait lasts up to 5 seconds.
    const auto line = window.WaitForLine("full-screen=", from, 5000);
    if (!line) return std::nullopt;
    // The one character right after the 12 characters of "full-screen=": for "... full-screen=1
    // ..." it is "1".
    return line->substr(line->find("full-screen=") + 12, 1);
}

TEST(DesktopCitizenWindow, CtrlWClosesTheBookAndCtrlOOpensTheDialog) {
    ReaderWindow window;
    ASSERT_TRUE(window.StartReading(SampleBookPath(), 10000));
    const auto closed = window.AfterKeys("ctrl+w");
    ASSERT_TRUE(closed);
    // With the book closed, the title is the bare program name and the status is "Ready".
    EXPECT_EQ(closed->title, "Quillet");
    EXPECT_EQ(closed->status, "Ready");
    ASSERT_TRUE(window.Key("ctrl+o"));
    // --sync makes the search wait for a visible window titled exactly Open, and the last argument
    // limits that wait to 5 seconds.
    EXPECT_EQ(
        window.RunOnDisplay("xdotool search --sync --onlyvisible --name '^Open$'", nullptr, 5), 0)
        << "no open dialog";
    ASSERT_TRUE(window.Key("Escape"));  // the dialog is closed before the window is stopped
    // Without --sync the search answers at once, and its status 1 is taken to mean no such window
    // is left.
    EXPECT_EQ(window.RunOnDisplay("xdotool search --onlyvisible --name '^Open$'"), 1)
        << "the open dialog stayed";
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(DesktopCitizenWindow, CtrlQQuits) {
    ReaderWindow window;
    ASSERT_TRUE(window.StartReading(SampleBookPath(), 10000));
    ASSERT_TRUE(window.Key("ctrl+q"));
    EXPECT_EQ(window.WaitForExit(kStopMs), 0);
}

TEST(DesktopCitizenWindow, F11FillsTheScreenAndEscapeLeavesIt) {
    ReaderWindow window;
    ASSERT_TRUE(window.StartReading(SampleBookPath(), 10000));
    // Each count is taken before its key, so FullScreenState reads only the state that key caused.
    size_t from = window.LineCount();
    ASSERT_TRUE(window.Key("F11"));
    EXPECT_EQ(FullScreenState(window, from), "1");
    from = window.LineCount();
    ASSERT_TRUE(window.Key("Escape"));
    EXPECT_EQ(FullScreenState(window, from), "0");
    // Escape does nothing more once the window is back.
    from = window.LineCount();
    // Both keys go in one call. The first state traced must be 1 from F11, so Escape may not trace
    // a state of its own here, and the next F11 must then give 0.
    ASSERT_TRUE(window.Key("Escape F11"));
    EXPECT_EQ(FullScreenState(window, from), "1");
    from = window.LineCount();
    ASSERT_TRUE(window.Key("F11"));
    EXPECT_EQ(FullScreenState(window, from), "0");
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(DesktopCitizenWindow, CtrlPlusMinusAndZeroSizeTheText) {
    ReaderWindow window;
    // The page count at the starting size is the yardstick for the zoom keys.
    const auto start = window.StartReading(SampleBookPath(), 10000);
    ASSERT_TRUE(start);
    // Larger text needs more pages; the count tells the size.
    const auto larger = window.AfterKeys("ctrl+plus ctrl+plus");
    ASSERT_TRUE(larger);
    EXPECT_GT(larger->pages, start->pages);
    // Ctrl+0 must give exactly the starting page count, not just fewer pages than the larger size.
    const auto back = window.AfterKeys("ctrl+0");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pages, start->pages);
    const auto smaller = window.AfterKeys("ctrl+minus");
    ASSERT_TRUE(smaller);
    EXPECT_LT(smaller->pages, start->pages);
    // The keypad's keys with Ctrl, and "=" (plus without Shift) do the same.
    const auto keypad = window.AfterKeys("ctrl+KP_Add ctrl+equal");
    ASSERT_TRUE(keypad);
    // Two steps up from the smaller size must give more pages than that size had.
    EXPECT_GT(keypad->pages, smaller->pages);
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(DesktopCitizenWindow, HelpAboutNamesVersionLicenceAndReadme) {
    ReaderWindow window;
    ASSERT_TRUE(window.Start());
    // Started with no book, the window is ready once a trace shows the bare title.
    ASSERT_TRUE(window.WaitForTrace([](const TraceLine& t) { return t.title == "Quillet"; }));
    ASSERT_TRUE(window.Focus());
    ASSERT_TRUE(window.Key("alt+h"));
    // Return picks the highlighted item of the Help menu, which must open the About box.
    ASSERT_TRUE(window.Key("Return"));
    // The box is seen through the reader's traced message line, not on screen.
    const auto message = window.WaitForMessage();
    ASSERT_TRUE(message) << "no About box";
    // rfind at position 0 tests that the text starts with the name followed by a space.
    EXPECT_EQ(message->rfind("Quillet ", 0), 0u) << *message;
    EXPECT_NE(message->find("MIT"), std::string::npos) << *message;
    EXPECT_NE(message->find("README.md"), std::string::npos) << *message;
    ASSERT_TRUE(window.Key("Return"));  // dismisses it
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

// Every file under `folder`, relative to it.
std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // An error such as a missing or unreadable folder ends the walk quietly with what was found so
    // far. Paths come back relative, so <home>/config/a/b.conf gives "config/a/b.conf".
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (!it->is_directory()) files.push_back(fs::relative(it->path(), folder).string());
    return files;
}

TEST(DesktopCitizenWindow, AFreshHomeGetsFilesOnlyInTheThreeQuilletFolders) {
    ReaderWindow window;
    ASSERT_TRUE(window.StartReading(SampleBookPath(), 10000));
    // A page is turned, so the run has moved in the book before it is stopped.
    ASSERT_TRUE(window.AfterKeys("Next"));
    // The folders are checked only after the reader has exited with status 0 within the time
    // limit.
    ASSERT_EQ(window.Stop(kStopMs), 0);

    const std::string home = window.Home().path();
    // Each folder is made relative to the home and ends in "/", so a prefix "config/x/" does not
    // also match a sibling "config/xyz/".
    const std::vector<std::string> ours = {
        fs::relative(window.ReaderConfigFolder(), home).string() + "/",
        fs::relative(window.ReaderStateFolder(), home).string() + "/",
        fs::relative(window.ReaderCacheFolder(), home).string() + "/",
    };
    // The toolkit's own caches and its session bus files are not the reader's.
    const std::vector<std::string> toolkit = {"cache/fontconfig/", "runtime/", "config/dconf/",
                                              "config/pulse/", "cache/mesa_shader_cache"};
    std::vector<std::string> strays;
    for (const std::string& file : FilesUnder(home)) {
        const auto under = [&file](const std::string& prefix) {
            // rfind at 0 is a starts-with test.
            return file.rfind(prefix, 0) == 0;
        };
        // A file is a stray only when no prefix in either list starts its path.
        if (std::none_of(ours.begin(), ours.end(), under) &&
            std::none_of(toolkit.begin(), toolkit.end(), under))
            strays.push_back(file);
    }
    EXPECT_TRUE(strays.empty()) << "outside the reader's folders: "
                                << testing::PrintToString(strays);
    // Besides staying inside its folders, the run must have written a profile and a reading
    // history and made its cache folder.
    EXPECT_TRUE(fs::exists(window.ProfilePath()));
    EXPECT_TRUE(fs::exists(window.ReaderStateFolder() + "/reading-history"));
    EXPECT_TRUE(fs::is_directory(window.ReaderCacheFolder()));
}

TEST(DesktopCitizenWindow, TheOldFoldersMoveToTheNewOnes) {
    ReaderWindow window;
    const std::string home = window.Home().path();
    // The old locations are filled before the first start: a profile with page view on in an old
    // config folder, a history file with bad content in the old state folder, and a user's file in
    // the old data folder.
    fs::create_directories(window.ConfigFolder() + "/Marnwick");
    ASSERT_TRUE(WriteFileBytes(window.ConfigFolder() + "/Marnwick/Marnwick.conf",
                               "[Settings]\nPageView=1\n"));
    fs::create_directories(home + "/.local/state/Quillet");
    ASSERT_TRUE(WriteFileBytes(home + "/.local/state/Quillet/reading-history", "damaged"));
    fs::create_directories(window.DataFolder() + "/Ostrel/a user's folder");
    ASSERT_TRUE(WriteFileBytes(window.DataFolder() + "/Ostrel/a user's folder/keep", "x"));
    // The book is passed as an argument to Start, so the test itself waits for the first paged
    // trace.
    ASSERT_TRUE(window.Start({SampleBookPath()}));
    const auto trace = window.WaitForTrace([](const TraceLine& t) { return t.ShowsPages(); });
    ASSERT_TRUE(trace);
    // The moved profile's choice of page view holds.
    EXPECT_EQ(trace->mode, "pages");
    EXPECT_EQ(window.Stop(kStopMs), 0);
    // After the run, neither the old config folder nor the old state folder may remain.
    EXPECT_FALSE(fs::exists(window.ConfigFolder() + "/Marnwick"));
    EXPECT_FALSE(fs::exists(home + "/.local/state/Quillet"));
    // A folder in the old work folder stays there: in the new one the cleaning at start would
    // delete it.
    EXPECT_EQ(ReadFileBytes(window.DataFolder() + "/Ostrel/a user's folder/keep"), "x");
    // The history now lives in the reader's own state folder.
    EXPECT_TRUE(fs::exists(window.ReaderStateFolder() + "/reading-history"));
}

TEST(DesktopCitizenWindow, HelpAndVersionNeedNoDisplay) {
    std::string output;
    // env -u removes both display variables, so no display is reachable, and each option must
    // still exit with status 0.
    ASSERT_EQ(
        RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + ShellQuote(ReaderPath()) + " --version",
                   &output),
        0);
    // The version line starts with the lower-case program name and a space.
    EXPECT_EQ(output.rfind("quillet ", 0), 0u) << output;
    ASSERT_EQ(
        RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + ShellQuote(ReaderPath()) + " --help",
                   &output),
        0);
    EXPECT_NE(output.find("Usage: quillet"), std::string::npos) << output;
}

}  // namespace
