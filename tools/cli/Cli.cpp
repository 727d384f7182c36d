/*
 * Splits a subcommand's words into positional words, a map holding the last value of each option
 * and an ordered list of every option given. accept() then checks that list and the word count,
 * and usage() prints the recorded fault with the command's wrapped usage line. Commands add
 * themselves to a registry when their static CliRegistration objects are constructed, and lookups
 * sort that registry by name. The remaining helpers give every command the same "quillet-cli: "
 * stderr messages and the same exit statuses for unreadable files and failed output.
 */
#include "tools/cli/Cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// A function-local static is built on first use, so CliRegistration objects constructed during
// static initialisation in other files always find the vector ready.
std::vector<CliCommand>& Registry() {
    static std::vector<CliCommand> commands;
    return commands;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

CliArgs::CliArgs(const CliCommand& command, int argc, char** argv,
                 const std::vector<std::string>& valueOptions)
    : command_(command) {
    bool optionsEnded = false;
    // Once "--" is seen, every later word is positional, even "--x" or "-x". A lone "-" is too
    // short for either option branch and becomes a word.
    for (int i = 0; i < argc; ++i) {
        std::string word = argv[i];
        if (optionsEnded) {
            positional_.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word.size() > 2 && word.compare(0, 2, "--") == 0) {
            std::string name = word.substr(2);
            std::string value;
            // "--name=value" always takes the text after '=' as the value, even for a flag, and
            // "--name=" gives an empty value. Without '=', only names in valueOptions consume the
            // next word; any other name is stored with an empty value.
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
            } else if (Contains(valueOptions, name)) {
                if (i + 1 >= argc) {
                    error_ = "option --" + name + " needs a value";
                    return;
                }
                value = argv[++i];
            }
            // options_ keeps the last value given, while ordered_ keeps every occurrence for
            // getAll() and for the unknown-option check in accept().
            options_[name] = value;
            ordered_.emplace_back(name, value);
        } else if (word.size() == 2 && word[0] == '-' && word[1] != '-') {
            // A one-letter option ("-o OUT") always takes a value.
            if (i + 1 >= argc) {
                error_ = "option " + word + " needs a value";
                return;
            }
            // The one-letter option is stored under the bare letter, so "-o OUT" and "--o OUT"
            // read the same through get("o").
            options_[word.substr(1)] = argv[i + 1];
            ordered_.emplace_back(word.substr(1), argv[++i]);
        } else {
            positional_.push_back(word);
        }
    }
}

bool CliArgs::accept(const std::vector<std::string>& known, size_t minWords, size_t maxWords) {
    // A parse fault from the constructor wins over every later check.
    if (!error_.empty()) return false;
    for (const auto& [name, value] : ordered_) {
        if (Contains(known, name)) continue;
        // One-letter names are shown with a single dash, e.g. "unknown option -x".
        error_ = "unknown option " + std::string(name.size() == 1 ? "-" : "--") + name;
        return false;
    }
    if (positional_.size() < minWords) {
        error_ = positional_.empty() ? "missing arguments" : "missing an argument";
        return false;
    }
    if (positional_.size() > maxWords) {
        // The first surplus word is named. With maxWords 1 and words "a b", the message reads
        // "unexpected argument 'b'".
        error_ = "unexpected argument '" + positional_[maxWords] + "'";
        return false;
    }
    return true;
}

int CliArgs::usage() const {
    // The fault line, if any, comes before the usage. The usage continues on lines indented by 8
    // blanks.
    if (!error_.empty()) CliMessage("%s", error_.c_str());
    std::fprintf(stderr, "%s", CliWrap("usage: quillet-cli", command_.usage, 8).c_str());
    return kExitUsage;
}

int CliArgs::usage(const std::string& fault) {
    error_ = fault;
    return usage();
}

std::string CliArgs::get(const std::string& option, const std::string& fallback) const {
    auto it = options_.find(option);
    return it == options_.end() ? fallback : it->second;
}

std::vector<std::string> CliArgs::getAll(const std::string& option) const {
    std::vector<std::string> values;
    for (const auto& [name, value] : ordered_)
        if (name == option) values.push_back(value);
    return values;
}

bool CliArgs::getUnsigned(const std::string& option, uint64_t& value) {
    std::string text = get(option);
    // A missing option reads as "", so it fails here as well. The 19-digit cap keeps stoull from
    // overflowing: 9999999999999999999 is below the uint64_t maximum 18446744073709551615, which
    // has 20 digits.
    if (text.empty() || text.size() > 19 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        error_ = "option --" + option + " needs a number, not '" + text + "'";
        return false;
    }
    value = std::stoull(text);
    return true;
}

CliRegistration::CliRegistration(const CliCommand& command) {
    Registry().push_back(command);
}

// Sorted again on each call, so registration order never matters. Both lookups and "help" see
// commands ordered by strcmp of their names.
const std::vector<CliCommand>& CliCommands() {
    std::vector<CliCommand>& commands = Registry();
    std::sort(commands.begin(), commands.end(), [](const CliCommand& a, const CliCommand& b) {
        return std::strcmp(a.name, b.name) < 0;
    });
    return commands;
}

const CliCommand* FindCliCommand(const char* name) {
    for (const CliCommand& command : CliCommands())
        if (std::strcmp(command.name, name) == 0) return &command;
    return nullptr;
}

void CliMessage(const char* format, ...) {
    std::fputs("quillet-cli: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
}

int CliFileError(const std::string& file, const std::string& reason, int status) {
    CliMessage("%s: %s", file.c_str(), reason.c_str());
    return status;
}

std::string CliSystemReason(const std::string& path) {
    std::error_code error;
    // A directory is reported with EISDIR's text before any open is tried.
    if (std::filesystem::is_directory(path, error)) return std::strerror(EISDIR);
    // errno is cleared so that an error left over from earlier calls is not reported. ENOENT
    // stands in when fopen fails without setting errno.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file) {
        std::fclose(file);
        return "";
    }
    return std::strerror(errno ? errno : ENOENT);
}

int CliOutputFailed() {
    // errno is read first, before later calls can change it. EIO is used when the failed write
    // left errno at zero.
    const int cause = errno ? errno : EIO;
    // The message must not go where the failed output went.
    std::clearerr(stdout);
    CliMessage("standard output: %s", std::strerror(cause));
    return kExitOutput;
}

std::string CliWrap(const std::string& firstPrefix, const std::string& text, size_t indent,
                    size_t width) {
    std::string out;
    std::string line = firstPrefix;
    bool lineHasWord = false;
    size_t at = 0;
    // Each pass skips blanks, cuts one word, and either appends it or starts a new line. For
    // example, with width 80 and a 75-column line, a 5-letter word needs 75+1+5 = 81 columns, so
    // it moves to a line of `indent` blanks.
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at >= text.size()) break;
        // An option in brackets ("[--align left|right]") stays on one line.
        size_t end = at;
        // The depth counter keeps blanks inside brackets from ending the word, so "[--offset N]"
        // is one word. A ']' with no open '[' leaves the depth at 0.
        for (int depth = 0; end < text.size() && (depth > 0 || text[end] != ' '); ++end)
            depth += text[end] == '[' ? 1 : text[end] == ']' && depth > 0 ? -1 : 0;
        const std::string word = text.substr(at, end - at);
        at = end;
        // The break needs a word already on the line, so a word wider than `width` is still
        // placed, alone on its line.
        if (lineHasWord && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line = std::string(indent, ' ');
            lineHasWord = false;
        }
        // A blank separates the word from a prefix like "usage: quillet-cli", but it is not added
        // after an indent that already ends in blanks. Empty text yields just firstPrefix and a
        // newline.
        if (lineHasWord || (!line.empty() && line.back() != ' ')) line += ' ';
        line += word;
        lineHasWord = true;
    }
    return out + line + "\n";
}
