#pragma once

#include <optional>
#include <string>
#include <vector>

// Runs an outside program without a shell (arguments passed as they are), with standard input
// from /dev/null and its error output discarded. Its standard output when it ended by itself
// with status 0 within `timeoutMs`; nothing otherwise (not found, failed, or stopped by its id
// after the time ran out). At most `maxOutputBytes` of output are kept.
std::optional<std::string> RunProgram(const std::vector<std::string>& arguments, int timeoutMs,
                                      size_t maxOutputBytes = 64 * 1024);

// The full path of a program found on $PATH (or the name itself when it holds a '/' and is
// executable); "" when there is none.
std::string FindProgram(const std::string& name);
