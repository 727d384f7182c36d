/*
 * Runs the reader as a real X11 program for the window tests. Each object starts one Xvfb server
 * and reuses it. It spawns the reader against that server with its own home and XDG folders, and a
 * background thread reads the reader's stderr into `lines_`, guarded by `mutex_`. Keys, clicks,
 * drags and screenshots go through xdotool and ImageMagick, each run by RunOnDisplay under a time
 * limit. The reader's trace lines are parsed into TraceLine, message and view-area values, and the
 * wait helpers poll the line list every 20 ms until a match, a quiet spell or a timeout. Start
 * must come before any waiting or input; Stop and the destructor end the reader and join the
 * reading thread, and the destructor also stops the server.
 */
#include "tests/window/ReaderWindow.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds on the monotonic clock since `start`, so changes to the wall clock never stretch or
// cut the timeouts below.
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Spawns `argv` with the environment; stdout and stderr go to the given descriptors (-1: keep).
// Descriptors in `keep` stay open in the child.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int out,
            int err, const std::vector<int>& keep = {}) {
    // These pointers point into `argv` and `env`; fork gives the child its own copy of that
    // memory, so they stay valid there until execve.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // A failed fork returns -1 and is handed back like a pid, so callers test for a value above 0.
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child: its own process group, so nothing it starts outlives a stop by accident.
    setpgid(0, 0);
    // Standard input always reads from /dev/null, so the child never waits on the test's terminal.
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    // An `out` or `err` below 0 sends that stream to /dev/null as well.
    dup2(out >= 0 ? out : devnull, 1);
    dup2(err >= 0 ? err : devnull, 2);
    // The callers' descriptors come from pipe2 with O_CLOEXEC; clearing the flag lets these ones
    // survive execve, as Xvfb's -displayfd needs.
    for (const int fd : keep)
        fcntl(fd, F_SETFD, 0);
    // Only `env` is passed, so the child sees none of the test's own environment; 127 is the exit
    // status when execve fails.
    execve(args[0], args.data(), envp.data());
    _exit(127);
}

// Reads a text in double quotes at `at` (with \", \\, \n and \xNN escapes); moves `at` past it.
bool ReadQuoted(const std::string& line, size_t& at, std::string& text) {
    // Fails when `at` is not on a quote or no closing quote follows, and `at` moves only on
    // success; for the input "a\x41\"b" in quotes the text is aA"b.
    if (at >= line.size() || line[at] != '"') return false;
    text.clear();
    for (size_t i = at + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            at = i + 1;
            return true;
        }
        // A backslash as the very last character of the line is kept as it is.
        if (c != '\\' || i + 1 == line.size()) {
            text += c;
            continue;
        }
        const char next = line[++i];
        if (next == 'n') {
            text += '\n';
        } else if (next == 'x' && i + 2 < line.size()) {
            // \xNN takes exactly two hex digits, and there must be at least one more character
            // after them, where the closing quote can still come.
            text += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            // Any other escaped character stands for itself, which covers \" and \\.
            text += next;
        }
    }
    return false;
}

// Reads `word` at `at`; moves past it.
bool ReadWord(const std::string& line, size_t& at, const char* word) {
    // The match is literal and skips no spaces, so the trace layout has to match byte for byte.
    const size_t length = std::strlen(word);
    if (line.compare(at, length, word) != 0) return false;
    at += length;
    return true;
}

bool ReadNumber(const std::string& line, size_t& at, long long& value) {
    const char* begin = line.c_str() + at;
    char* end = nullptr;
    // strtoll skips leading white space and accepts a sign; `at` moves past exactly what it
    // consumed.
    value = std::strtoll(begin, &end, 10);
    if (end == begin) return false;
    at += static_cast<size_t>(end - begin);
    return true;
}

// Accepts only `trace: t=<number> message="<text>"` with nothing after the closing quote, and
// returns the unescaped text.
std::optional<std::string> ParseMessage(const std::string& line) {
    size_t at = 0;
    long long t = 0;
    std::string text;
    if (!ReadWord(line, at, "trace: t=") || !ReadNumber(line, at, t) ||
        !ReadWord(line, at, " message=") || !ReadQuoted(line, at, text) || at != line.size())
        return std::nullopt;
    return text;
}

std::optional<ViewArea> ParseViewArea(const std::string& line) {
    long long t = 0;
    ViewArea area;
    char end = 0;
    // The trailing %c is filled only when something follows the height, which makes sscanf return
    // 6 and rejects the line; "trace: t=120 view x=0 y=30 width=800 height=600" returns 5.
    if (std::sscanf(line.c_str(), "trace: t=%lld view x=%d y=%d width=%d height=%d%c", &t, &area.x,
                    &area.y, &area.width, &area.height, &end) != 5)
        return std::nullopt;
    return area;
}

}  // namespace

// The fields must come in this order with single spaces, e.g. `trace: t=7 title="A" status="Pages
// 1/3" page=1 pages=3 mode=pages`; the mode is the rest of the line and must be exactly pages or
// scroll, so trailing text rejects the line.
std::optional<TraceLine> TraceLine::Parse(const std::string& line) {
    TraceLine trace;
    size_t at = 0;
    long long page = 0, pages = 0;
    if (!ReadWord(line, at, "trace: t=") || !ReadNumber(line, at, trace.t) ||
        !ReadWord(line, at, " title=") || !ReadQuoted(line, at, trace.title) ||
        !ReadWord(line, at, " status=") || !ReadQuoted(line, at, trace.status) ||
        !ReadWord(line, at, " page=") || !ReadNumber(line, at, page) ||
        !ReadWord(line, at, " pages=") || !ReadNumber(line, at, pages) ||
        !ReadWord(line, at, " mode="))
        return std::nullopt;
    trace.mode = line.substr(at);
    if (trace.mode != "pages" && trace.mode != "scroll") return std::nullopt;
    trace.page = static_cast<int>(page);
    trace.pages = static_cast<int>(pages);
    return trace;
}

std::string ReaderPath() {
    return QUILLET_READER_PATH;
}

std::string SampleBookPath() {
    return SourceDir() + "/samples/alice-chapter1.mobi";
}

std::string SampleBookTitle() {
    return "Alice's Adventures in Wonderland";
}

// True when the command-line tool's help has a line starting with two spaces and "render "; the
// exit status of the help run is ignored.
bool CliRenders() {
    std::string help;
    RunCommand(ShellQuote(CliPath()) + " help", &help);
    return help.find("\n  render ") != std::string::npos;
}

// Each object gets four folders under its own home, and the runtime folder is set to owner-only
// access (0700), as the XDG base directory rules ask of XDG_RUNTIME_DIR.
ReaderWindow::ReaderWindow() {
    for (const char* folder : {"/config", "/data", "/cache", "/runtime"})
        std::filesystem::create_directories(home_.path() + folder);
    std::filesystem::permissions(home_.path() + "/runtime", std::filesystem::perms::owner_all);
}

ReaderWindow::~ReaderWindow() {
    // The reader is stopped before its display server, and Stop also joins the reading thread.
    Stop(3000);
    if (serverPid_ > 0) StopProcess(serverPid_, 3000);
}

bool ReaderWindow::StartServer() {
    // One server per object: later Starts reuse the display already found.
    if (serverPid_ > 0) return true;
    int fds[2];
    // O_CLOEXEC keeps both ends out of the child by default; Spawn lets only the write end through
    // to Xvfb.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    // -displayfd: the server picks a free display and writes its number when it is ready, so
    // tests running side by side never race for a display number.
    const std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]),
                                           "-screen",       "0",          "1280x1024x24",
                                           "-nolisten",     "tcp",        "-noreset"};
    serverPid_ = Spawn(argv, {"PATH=/usr/bin:/bin"}, -1, -1, {fds[1]});
    // The parent's copy of the write end is closed, so read returns 0 once the server exits. That
    // ends the wait early instead of running out the 10 seconds.
    close(fds[1]);
    std::string number;
    const auto start = Clock::now();
    // The number is read one byte at a time until a newline, for at most 10 seconds, and the 100
    // ms poll slices keep the deadline checked; if the server writes "99" and a newline, display_
    // becomes 99.
    while (MsSince(start) < 10000) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c;
        const ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    // If no digit arrived by then, the start fails.
    if (number.empty()) return false;
    display_ = std::stoi(number);
    return true;
}

bool ReaderWindow::Start(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
    // Stop ends a reader left from an earlier Start and joins its thread. This must happen before
    // reader_ is assigned again, because assigning to a std::thread that is still joinable
    // terminates the program.
    if (!StartServer()) return false;
    Stop();
    // The reader gets only this environment: the display, a home and XDG folders inside the
    // object's home, tracing on, and the X11 backend for the toolkit.
    std::vector<std::string> env = {
        "DISPLAY=" + Display(),
        "HOME=" + home_.path(),
        "XDG_CONFIG_HOME=" + ConfigFolder(),
        "XDG_DATA_HOME=" + DataFolder(),
        "XDG_CACHE_HOME=" + CacheFolder(),
        "XDG_RUNTIME_DIR=" + home_.path() + "/runtime",
        "QUILLET_TRACE=1",
        "GDK_BACKEND=x11",
        // No session bus, accessibility bus or settings daemon: nothing of the desktop outside
        // the test is reached, and nothing is started that could outlive it.
        "DBUS_SESSION_BUS_ADDRESS=disabled:",
        "NO_AT_BRIDGE=1",
        "GTK_A11Y=none",
        "GSETTINGS_BACKEND=memory",
        "LSAN_OPTIONS=suppressions=" + SourceDir() + "/tests/window/lsan-toolkit.supp" +
            ":print_suppressions=0",
    };
    // Only these four names are taken from the test's own environment, and only when they are set.
    for (const char* name : {"PATH", "LANG", "LC_ALL", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    // Allocation stacks short enough that a leak of ours, made in an event handler, never
    // reaches down to the toolkit frames the suppressions name.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // malloc_context_size comes last, after any options from the test's own ASAN_OPTIONS.
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                  "malloc_context_size=10");

    env.insert(env.end(), environment.begin(), environment.end());
    int fds[2];
    // The write end becomes the reader's stderr, and every line the wait helpers parse comes from
    // this stream.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    std::vector<std::string> argv = {ReaderPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    readerPid_ = Spawn(argv, env, -1, fds[1]);
    close(fds[1]);
    {
        // The old lines are cleared after Stop joined the previous thread and before the new
        // thread starts. The list then holds only this run's output, and line indices from an
        // earlier run no longer apply.
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
        readerDone_ = false;
    }
    reader_ = std::thread([this, fd = fds[0]] { ReadErrors(fd); });
    // After a failed fork the reading thread still runs, and it ends at once because no write end
    // is left open.
    return readerPid_ > 0;
}

// Runs on reader_ until the reader's stderr reaches end of file or a read fails. It splits the
// stream at newlines into lines_, and a line cut across two 4096-byte reads waits in `pending`
// until its newline comes.
void ReaderWindow::ReadErrors(int fd) {
    std::string pending;
    char block[4096];
    for (;;) {
        const ssize_t n = read(fd, block, sizeof block);
        if (n <= 0) break;
        pending.append(block, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    close(fd);
    // A last line without a newline is still kept. readerDone_ is set under the same lock, so a
    // waiter that sees it has also seen every line.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!pending.empty()) lines_.push_back(pending);
    readerDone_ = true;
}

// Collects a child that has already ended without signalling it. Otherwise it sends SIGTERM, polls
// every 20 ms for `timeoutMs`, then sends SIGKILL and reaps the child. The result is the exit
// status, or -1 when the process died by a signal or had to be killed.
int ReaderWindow::StopProcess(pid_t pid, int timeoutMs) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    kill(pid, SIGTERM);
    const auto start = Clock::now();
    while (MsSince(start) < timeoutMs) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        SleepMs(20);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

int ReaderWindow::Stop(int timeoutMs) {
    int status = -1;
    if (readerPid_ > 0) {
        // readerPid_ is cleared, so a second Stop, such as the destructor's, signals nothing and
        // returns -1.
        status = StopProcess(readerPid_, timeoutMs);
        readerPid_ = -1;
    }
    // The thread only ends at end of file, so the join returns once every holder of the reader's
    // stderr has closed it.
    if (reader_.joinable()) reader_.join();
    return status;
}

// Waits without sending any signal. It returns nullopt when there is no reader, or when the reader
// is still running after `timeoutMs` (it is then left running); otherwise the exit status, or -1
// for a death by signal.
std::optional<int> ReaderWindow::WaitForExit(int timeoutMs) {
    if (readerPid_ <= 0) return std::nullopt;
    const auto start = Clock::now();
    while (MsSince(start) <= timeoutMs) {
        int status = 0;
        if (waitpid(readerPid_, &status, WNOHANG) == readerPid_) {
            readerPid_ = -1;
            if (reader_.joinable()) reader_.join();
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        SleepMs(20);
    }
    return std::nullopt;
}

// Signal 0 only probes for the process, so a child that has exited but is not yet reaped still
// counts as running.
bool ReaderWindow::Running() const {
    return readerPid_ > 0 && kill(readerPid_, 0) == 0;
}

// Tests take this count before an action and pass it as `from`, so only lines printed afterwards
// are searched.
size_t ReaderWindow::LineCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_.size();
}

// The copy is made under the lock, so callers can scan it while the thread keeps appending.
std::vector<std::string> ReaderWindow::Lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

// The status must be exactly "Pages N/M": "Pages 3/12" makes sscanf return 2, "Pages 3/12 left"
// also fills %c and returns 3, and "Ready" returns 0.
bool TraceLine::ShowsPages() const {
    int number = 0, count = 0;
    char end = 0;
    return std::sscanf(status.c_str(), "Pages %d/%d%c", &number, &count, &end) == 2;
}

// Waits for the first trace whose status shows page numbers and gives the window the focus. It
// then waits for 500 ms without output, so the returned trace describes the settled layout rather
// than an early one.
std::optional<TraceLine> ReaderWindow::StartReading(const std::string& book, int loadMs) {
    if (!Start({book})) return std::nullopt;
    if (!WaitForTrace([](const TraceLine& trace) { return trace.ShowsPages(); }, loadMs) ||
        !Focus())
        return std::nullopt;
    return SettledTrace(500, loadMs);
}

std::optional<TraceLine> ReaderWindow::AfterKeys(const std::string& keys) {
    // The count is taken before the keys, so a trace printed before them cannot end the wait.
    const size_t from = LineCount();
    if (!Key(keys)) return std::nullopt;
    // Any new trace within 5 seconds is enough here; SettledTrace then waits out the rest of the
    // reaction.
    if (!WaitForTrace([](const TraceLine&) { return true; }, 5000, from)) return std::nullopt;
    return SettledTrace();
}

// Scans lines from `fromLine` on and returns the first trace that `accept` takes. New lines are
// copied under the lock and parsed outside it, so the reading thread is held up only for the copy.
std::optional<TraceLine> ReaderWindow::WaitForTrace(
    const std::function<bool(const TraceLine&)>& accept, int timeoutMs, size_t fromLine) {
    const auto start = Clock::now();
    size_t next = fromLine;
    for (;;) {
        std::vector<std::string> fresh;
        bool done = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (; next < lines_.size(); ++next)
                fresh.push_back(lines_[next]);
            done = readerDone_;
        }
        for (const std::string& line : fresh)
            if (const auto trace = TraceLine::Parse(line); trace && accept(*trace)) return trace;
        // Once the reader has ended, every line has already been copied in this pass, so there is
        // nothing left to wait for.
        if (done || MsSince(start) > timeoutMs) return std::nullopt;
        SleepMs(20);
    }
}

// Waits until no line has arrived for `quietMs`, or until `timeoutMs` has passed. With quietMs
// 500, a line at 300 ms restarts the quiet clock, so the wait lasts at least 800 ms. It then
// returns the last parseable trace of the whole run, or nullopt when there is none.
std::optional<TraceLine> ReaderWindow::SettledTrace(int quietMs, int timeoutMs) {
    const auto start = Clock::now();
    size_t count = LineCount();
    auto quietSince = Clock::now();
    while (MsSince(start) < timeoutMs) {
        SleepMs(20);
        const size_t now = LineCount();
        if (now != count) {
            count = now;
            quietSince = Clock::now();
        } else if (MsSince(quietSince) >= quietMs) {
            break;
        }
    }
    std::optional<TraceLine> last;
    for (const std::string& line : Lines())
        if (auto trace = TraceLine::Parse(line)) last = trace;
    return last;
}

// Scans from the first line on every poll, so it returns the earliest message of this run, even
// one printed before the call.
std::optional<std::string> ReaderWindow::WaitForMessage(int timeoutMs) {
    const auto start = Clock::now();
    while (MsSince(start) <= timeoutMs) {
        for (const std::string& line : Lines())
            if (auto message = ParseMessage(line)) return message;
        SleepMs(20);
    }
    return std::nullopt;
}

// Returns the last view line traced so far, so the newest area wins, and it waits only while no
// view line exists yet.
std::optional<ViewArea> ReaderWindow::WaitForViewArea(int timeoutMs) {
    const auto start = Clock::now();
    while (MsSince(start) <= timeoutMs) {
        std::optional<ViewArea> last;
        for (const std::string& line : Lines())
            if (auto area = ParseViewArea(line)) last = area;
        if (last) return last;
        SleepMs(20);
    }
    return std::nullopt;
}

// Runs the command with DISPLAY set to this server, under timeout: the command is ended after
// `timeoutSeconds` and killed 2 seconds later if still alive, which gives a nonzero status.
int ReaderWindow::RunOnDisplay(const std::string& commandLine, std::string* output,
                               int timeoutSeconds) {
    return RunCommand("DISPLAY=" + Display() + " timeout -k 2 " + std::to_string(timeoutSeconds) +
                          " " + commandLine,
                      output);
}

std::string ReaderWindow::MainWindowId() {
    std::string ids;
    // --sync waits, within RunOnDisplay's limit, for a visible window whose title ends in the
    // reader's name. The first id listed is taken, or an empty string comes back when none is
    // found.
    if (RunOnDisplay("xdotool search --sync --onlyvisible --name 'Quillet$'", &ids) != 0) return "";
    return ids.substr(0, ids.find('\n'));
}

// Drops `path` at the centre of the traced view area; x=0 y=30 width=800 height=600 gives the
// point 400,330.
bool ReaderWindow::DropFile(const std::string& path) {
    const std::string id = MainWindowId();
    const auto area = WaitForViewArea(2000);
    if (id.empty() || !area) return false;
    return RunOnDisplay(ShellQuote(QUILLET_DROP_PATH) + " " + id + " " +
                        std::to_string(area->x + area->width / 2) + " " +
                        std::to_string(area->y + area->height / 2) + " " + ShellQuote(path)) == 0;
}

bool ReaderWindow::Focus() {
    const std::string id = MainWindowId();
    if (id.empty()) return false;
    // --sync returns only once the window has the focus.
    if (RunOnDisplay("xdotool windowfocus --sync " + id) != 0) return false;
    // Button 0 moves the pointer to the view's centre without clicking; if no view area is traced
    // within 2 seconds, the focus alone counts as success.
    if (const auto area = WaitForViewArea(2000))
        return Click(area->x + area->width / 2, area->y + area->height / 2, 0);
    return true;
}

bool ReaderWindow::Key(const std::string& keys) {
    // Several keys can go in one call, separated by spaces, with 50 ms between them; `keys` is not
    // quoted, so the shell splits it.
    return RunOnDisplay("xdotool key --delay 50 " + keys) == 0;
}

bool ReaderWindow::Type(const std::string& text) {
    return RunOnDisplay("xdotool type --delay 20 " + ShellQuote(text)) == 0;
}

bool ReaderWindow::Click(int x, int y, int button) {
    // No --sync: it would wait forever when the pointer is already there (a second wheel click
    // at one place); the server handles the move before the click anyway.
    std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y);
    // With button 0 the pointer only moves.
    if (button > 0) command += " click " + std::to_string(button);
    return RunOnDisplay(command) == 0;
}

bool ReaderWindow::Drag(int fromX, int fromY, int toX, int toY) {
    // Button 1 is held while the pointer passes the midpoint on its way to the end point, and
    // --sync waits for each move.
    return RunOnDisplay("xdotool mousemove --sync " + std::to_string(fromX) + " " +
                        std::to_string(fromY) + " mousedown 1 mousemove --sync " +
                        std::to_string((fromX + toX) / 2) + " " +
                        std::to_string((fromY + toY) / 2) + " mousemove --sync " +
                        std::to_string(toX) + " " + std::to_string(toY) + " mouseup 1") == 0;
}

std::string ReaderWindow::ClipboardText() {
    std::string text;
    // A failure gives an empty string, the same as an empty clipboard.
    if (RunOnDisplay("xclip -o -selection clipboard", &text, 5) != 0) return "";
    return text;
}

bool ReaderWindow::Screenshot(const ViewArea& area, const std::string& pngPath) {
    // ImageMagick geometry WIDTHxHEIGHT+X+Y; the area above gives 800x600+0+30.
    const std::string geometry = std::to_string(area.width) + "x" + std::to_string(area.height) +
                                 "+" + std::to_string(area.x) + "+" + std::to_string(area.y);
    // +repage drops the crop's offset from the saved image, and the png: prefix fixes the format
    // whatever the file name.
    return RunOnDisplay("import -window root -crop " + geometry + " +repage " +
                        ShellQuote("png:" + pngPath)) == 0;
}

// Returns the first line from `fromLine` on that contains `text` anywhere. Unlike WaitForTrace it
// does not stop when the reader has ended, so a missing line costs the full timeout.
std::optional<std::string> ReaderWindow::WaitForLine(const std::string& text, size_t fromLine,
                                                     int timeoutMs) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const std::vector<std::string> lines = Lines();
        for (size_t i = fromLine; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return lines[i];
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMs))
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string ReaderWindow::ScreenDifferenceFromCli(const ViewArea& area, const std::string& book,
                                                  const TraceLine& trace,
                                                  const std::string& cliOptions,
                                                  const std::string& shotPath) {
    // ImageMagick's AE metric prints the count of differing pixels to stderr, hence the 2>&1. The
    // result is that count as text, and "0" means the screen equals the command-line rendering of
    // the same page, size and mode.
    const std::string cli = home_.file("cli.png");
    std::string differing = "no picture";
    // A mismatch gets one more screenshot and render before its count is returned; a failed
    // screenshot or render returns a short reason instead of a count.
    for (int attempt = 0; attempt < 2 && differing != "0"; ++attempt) {
        if (!Screenshot(area, shotPath)) return "no screenshot";
        const std::string size = std::to_string(area.width) + "x" + std::to_string(area.height);
        if (RunCommand(ShellQuote(CliPath()) + " render " + ShellQuote(book) + " --page " +
                       std::to_string(trace.page) + " --size " + size + " --mode " + trace.mode +
                       " " + cliOptions + " -o " + ShellQuote(cli)) != 0)
            return "no render";
        differing.clear();
        RunCommand(
            "compare -metric AE " + ShellQuote(shotPath) + " " + ShellQuote(cli) + " null: 2>&1",
            &differing);
    }
    return differing;
}
