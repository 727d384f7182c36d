#pragma once

#include <string>
#include <vector>

// The folders the reader keeps its things in, after the XDG base directory rules: a variable
// that holds an absolute path wins, otherwise the folder under $HOME; "" when neither is set.

// $XDG_CONFIG_HOME, else $HOME/.config: the profile lives here.
std::string ConfigHome();
// $XDG_DATA_HOME, else $HOME/.local/share: where the desktop looks for a user's programs.
std::string DataHome();

// $XDG_STATE_HOME, else $HOME/.local/state: the reading history lives here.
std::string StateHome();
// $XDG_CACHE_HOME, else $HOME/.cache: the work folder lives here.
std::string CacheHome();

// The rule itself, for given values of the variables (null = unset).
std::string XdgFolder(const char* xdgValue, const char* home, const char* underHome);

// The first of the paths that names a regular file, made canonical; "" when none does.
std::string FirstExistingFile(const std::vector<std::string>& candidates);

// The running program's full path and its folder (no trailing "/"); "" when unknown.
std::string ExecutablePath();
std::string ExecutableFolder();
