#pragma once

#include <sys/types.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

// One refresh of the window as its trace line reports it:
// trace: t=MS title="..." status="..." page=INDEX pages=COUNT mode=pages|scroll
struct TraceLine {
    long long t = 0;
    std::string title;
    std::string status;
    int page = -1;
    int pages = -1;
    std::string mode;
    static std::optional<TraceLine> Parse(const std::string& line);
    // The status is "Pages N/M": a book is shown.
    bool ShowsPages() const;
};

struct ViewArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// An X server of its own (Xvfb on a free display) with the reader window on it, in a fresh home
// folder (HOME and the XDG folders in a new temporary folder), traced with QUILLET_TRACE=1. Every
// process it starts is stopped by its id when the object goes, within seconds.
class ReaderWindow {
public:
    ReaderWindow();
    ~ReaderWindow();
    ReaderWindow(const ReaderWindow&) = delete;
    ReaderWindow& operator=(const ReaderWindow&) = delete;

    // The fresh home: files a test puts there before starting survive between runs of the
    // reader within one test (profile, recent list), never across tests.
    const TempDir& Home() const { return home_; }
    std::string ConfigFolder() const { return home_.path() + "/config"; }
    std::string DataFolder() const { return home_.path() + "/data"; }
    std::string CacheFolder() const { return home_.path() + "/cache"; }
    // The reader's own folders in this home, and its profile.
    std::string ReaderConfigFolder() const { return ConfigFolder() + "/quillet"; }
    std::string ReaderStateFolder() const { return home_.path() + "/.local/state/quillet"; }
    std::string ReaderCacheFolder() const { return CacheFolder() + "/quillet"; }
    std::string ProfilePath() const { return ReaderConfigFolder() + "/quillet.conf"; }

    // Starts the reader with the arguments; false when the X server or the program cannot start.
    // `environment` adds NAME=VALUE entries to the reader's environment.
    bool Start(const std::vector<std::string>& arguments = {},
               const std::vector<std::string>& environment = {});
    // Waits for the reader to end by itself; its exit status, or nothing after `timeoutMs`.
    std::optional<int> WaitForExit(int timeoutMs);
    // Asks the reader to end (SIGTERM, as a session ending would), waits up to `timeoutMs`, then
    // kills it. Returns its exit status, or -1 when it had to be killed or died by a signal.
    int Stop(int timeoutMs = 5000);
    bool Running() const;

    // Waits for a trace refresh line that satisfies `accept` (checking the lines seen so far
    // first, from `fromLine` on); nothing after `timeoutMs`.
    std::optional<TraceLine> WaitForTrace(const std::function<bool(const TraceLine&)>& accept,
                                          int timeoutMs = 10000, size_t fromLine = 0);
    // The last refresh line seen, after the window has been quiet for `quietMs`.
    std::optional<TraceLine> SettledTrace(int quietMs = 300, int timeoutMs = 10000);
    // Starts the reader with a book, waits up to `loadMs` for its pages, focuses the window and
    // returns the refresh once the window is quiet; nothing when any step fails.
    std::optional<TraceLine> StartReading(const std::string& book, int loadMs);
    // Sends keys and returns the refresh they caused, once the window is quiet again.
    std::optional<TraceLine> AfterKeys(const std::string& keys);
    // Waits for a stderr line holding `text` among the lines from `fromLine` on; the line.
    std::optional<std::string> WaitForLine(const std::string& text, size_t fromLine = 0,
                                           int timeoutMs = 10000);
    // Waits for a "message=" trace line (a message box was shown); its text.
    std::optional<std::string> WaitForMessage(int timeoutMs = 10000);
    // The view's client area in screen pixels, from the latest trace.
    std::optional<ViewArea> WaitForViewArea(int timeoutMs = 10000);
    // Number of stderr lines seen so far (to wait only for lines after an action).
    size_t LineCount();
    std::vector<std::string> Lines();

    // xdotool on this display: keys ("Next", "ctrl+a", "KP_Add"), typing, clicks, the wheel.
    bool Key(const std::string& keys);
    bool Type(const std::string& text);
    bool Click(int screenX, int screenY, int button = 1);
    bool Drag(int fromX, int fromY, int toX, int toY);
    // Runs a tool on this display with a time limit; its exit status, stdout in `output`.
    int RunOnDisplay(const std::string& commandLine, std::string* output = nullptr,
                     int timeoutSeconds = 10);
    // The clipboard's text (xclip), "" when empty.
    std::string ClipboardText();
    // Saves the screen area as PNG (ImageMagick's import).
    bool Screenshot(const ViewArea& area, const std::string& pngPath);

    // The number of pixels by which a screenshot of the view area (saved as `shotPath`) differs
    // from `quillet-cli render` of the trace's page of `book` at the same size and mode, with
    // `cliOptions` added ("0" when equal; else the count or what failed). The page header shows
    // the clock: when the minute turns between the two pictures, both are taken again.
    std::string ScreenDifferenceFromCli(const ViewArea& area, const std::string& book,
                                        const TraceLine& trace, const std::string& cliOptions,
                                        const std::string& shotPath);

    // Focuses the reader's main window and puts the pointer over the view.
    bool Focus();
    // The reader's main window id ("0x..."), "" when not found.
    std::string MainWindowId();
    // Drops a file onto the middle of the view, over XDND as a file manager does.
    bool DropFile(const std::string& path);

    std::string Display() const { return ":" + std::to_string(display_); }

private:
    bool StartServer();
    void ReadErrors(int fd);
    static int StopProcess(pid_t pid, int timeoutMs);

    TempDir home_;
    int display_ = -1;
    pid_t serverPid_ = -1;
    pid_t readerPid_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
    bool readerDone_ = false;
};

// Paths of what the tests run.
std::string ReaderPath();
std::string SampleBookPath();
// The sample book's own title, which the title bar shows.
std::string SampleBookTitle();
// Whether quillet-cli can draw pages ("render" is one of its commands): the screen tests need it.
bool CliRenders();
