#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The exit statuses of every command, listed by "quillet-cli help"; scripts rely on them.
enum CliExit : int {
    kExitDone = 0,
    kExitUsage = 1,       // a bad command line (unknown option, missing argument, bad value)
    kExitUnreadable = 2,  // a file cannot be read, or is not a book Quillet reads
    kExitNotFound = 3,    // what was asked for is not in the book (search, image)
    kExitOutput = 4,      // the output cannot be written (disk full, folder missing ...)
};

struct CliCommand;

// The command line of one subcommand: positional words, "--name value" / "--flag" options and
// one-letter "-x value" options (named "x"). "--" ends the options; "-" alone is a word.
class CliArgs {
public:
    // `valueOptions` lists the options that take a value; every other "--x" is a flag.
    CliArgs(const CliCommand& command, int argc, char** argv,
            const std::vector<std::string>& valueOptions);

    // The checks every command makes: the words parsed, every option one of `known`, and
    // `minWords` to `maxWords` positional words. False (with the fault in error()) otherwise.
    bool accept(const std::vector<std::string>& known, size_t minWords, size_t maxWords);
    // Prints the fault ("quillet-cli: WHAT") and the command's usage line; returns kExitUsage.
    int usage() const;
    int usage(const std::string& fault);

    const std::string& error() const { return error_; }
    const std::vector<std::string>& positional() const { return positional_; }
    bool has(const std::string& option) const { return options_.count(option) != 0; }
    std::string get(const std::string& option, const std::string& fallback = "") const;
    // Every value of an option given more than once, in command-line order.
    std::vector<std::string> getAll(const std::string& option) const;
    // Parses an unsigned decimal option; false (and an error) when it is not a number.
    bool getUnsigned(const std::string& option, uint64_t& value);

private:
    const CliCommand& command_;
    std::vector<std::string> positional_;
    std::map<std::string, std::string> options_;  // the last value of each option
    std::vector<std::pair<std::string, std::string>> ordered_;
    std::string error_;
};

// A subcommand of quillet-cli. Each lives in its own file and registers itself with a static
// CliRegistration; `run` returns the exit status.
struct CliCommand {
    const char* name;
    const char* usage;    // e.g. "cat FILE [--offset N] [--size N]"
    const char* summary;  // what it does, for "help" and "COMMAND --help"
    int (*run)(int argc, char** argv);
};

struct CliRegistration {
    explicit CliRegistration(const CliCommand& command);
};

const std::vector<CliCommand>& CliCommands();
const CliCommand* FindCliCommand(const char* name);

// Messages on stderr, in one shape: "quillet-cli: " and the text (printf-style).
void CliMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "quillet-cli: FILE: REASON"; returns `status`.
int CliFileError(const std::string& file, const std::string& reason, int status = kExitUnreadable);
// Why a file given on the command line cannot be read, as the system says it ("No such file or
// directory", "Is a directory", "Permission denied"), or "" when it can be opened.
std::string CliSystemReason(const std::string& path);
// Standard output could not take what was written: says why and returns kExitOutput.
int CliOutputFailed();
// The words of `text` on lines of at most `width` columns (a longer word stands alone; words in
// brackets go together): the first line starts with `firstPrefix`, the others with `indent`
// blanks.
std::string CliWrap(const std::string& firstPrefix, const std::string& text, size_t indent,
                    size_t width = 80);
