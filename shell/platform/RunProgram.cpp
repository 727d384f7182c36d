/*
 * Finds programs on $PATH and runs them with posix_spawn, reading their standard output through a
 * pipe under one deadline. The read loop and the final wait share that deadline, with 100 ms more
 * for the child to exit after its output ends; a child still running then is killed and reaped,
 * and the call returns nothing.
 */
#include "shell/platform/RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>

extern char** environ;

namespace {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Waits for the child until the deadline; its wait status, or nothing when it is still running.
std::optional<int> WaitUntil(pid_t pid, int64_t deadlineMs) {
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return -1;
        if (NowMs() >= deadlineMs) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

std::string FindProgram(const std::string& name) {
    if (name.empty()) return "";
    // A name holding a slash is taken as a path and is not searched for.
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    const std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= also tries the text after the last colon, so "/bin:" tries /bin and then the current
    // folder.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string_view::npos) end = folders.size();
        // An empty entry of $PATH means the current folder.
        const std::filesystem::path folder =
            end > start ? std::filesystem::path(folders.substr(start, end - start)) : ".";
        const std::string candidate = (folder / name).string();
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

std::optional<std::string> RunProgram(const std::vector<std::string>& arguments, int timeoutMs,
                                      size_t maxOutputBytes) {
    if (arguments.empty()) return std::nullopt;
    const std::string program = FindProgram(arguments.front());
    if (program.empty()) return std::nullopt;

    int pipeEnds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; dup2 onto descriptor 1 gives the child a
    // copy without that flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    // The pointers point into `arguments`, which outlives the spawn.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end at once, so read returns 0 once every process holding a copy
    // has closed it.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }

    const int64_t deadline = NowMs() + timeoutMs;
    std::string output;
    bool open = true;
    while (open) {
        const int64_t left = deadline - NowMs();
        if (left <= 0) break;
        pollfd readable{pipeEnds[0], POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[4096];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // 0 is end of output; a read error also ends the loop.
        if (got <= 0) {
            open = false;
        } else if (output.size() < maxOutputBytes) {
            output.append(buffer,
                          std::min(static_cast<size_t>(got), maxOutputBytes - output.size()));
        }
    }
    close(pipeEnds[0]);

    // Output may end just before the child exits, hence the 100 ms beyond the deadline.
    std::optional<int> status = WaitUntil(pid, deadline + 100);
    if (!status) {
        // The killed child is reaped so it does not stay a zombie.
        kill(pid, SIGKILL);
        (void)WaitUntil(pid, NowMs() + 2000);
        return std::nullopt;
    }
    // Ending by a signal or with a non-zero status gives nothing, even when output was read.
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
    return output;
}
