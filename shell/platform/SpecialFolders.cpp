/*
 * Resolves the XDG base folders from the environment and finds the running program's path.
 * XdgFolder takes an absolute XDG value as it is, else HOME plus the usual subfolder, else "".
 */
#include "shell/platform/SpecialFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string XdgFolder(const char* xdgValue, const char* home, const char* underHome) {
    // The rules ignore a relative value: it would depend on the current folder.
    if (xdgValue && xdgValue[0] == '/') return xdgValue;
    if (home && home[0] == '/') {
        std::string folder = home;
        // Example: HOME "/home/a" with ".config" gives "/home/a/.config"; HOME "/" gives
        // "/.config".
        if (folder.back() != '/') folder += '/';
        return folder + underHome;
    }
    return "";
}

std::string ConfigHome() {
    return XdgFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), ".config");
}

std::string DataHome() {
    return XdgFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), ".local/share");
}

std::string StateHome() {
    return XdgFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"), ".local/state");
}

std::string CacheHome() {
    return XdgFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"), ".cache");
}

std::string FirstExistingFile(const std::vector<std::string>& candidates) {
    for (const std::string& candidate : candidates) {
        std::error_code error;
        // An error while checking counts as not a file, and the next candidate is tried.
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        const std::filesystem::path found = std::filesystem::weakly_canonical(candidate, error);
        // When the canonical form fails, the name is only tidied by text, e.g. "a/./b" to "a/b".
        return error ? std::filesystem::path(candidate).lexically_normal().string()
                     : found.string();
    }
    return "";
}

std::string ExecutablePath() {
    std::error_code error;
    // Read through the /proc link; any error gives "".
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string ExecutableFolder() {
    const std::string path = ExecutablePath();
    const size_t slash = path.find_last_of('/');
    // A path without a slash gives "", and so does "/prog", whose slash is at index 0.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
