// quillet-cli nav: runs view commands on a book and prints where the view is after each one, as
// the reader window would move.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/cli/Cli.h"
#include "tools/cli/CliView.h"
#include "tools/cli/CliViewOptions.h"

namespace {

int RunNav(int argc, char** argv);
const CliCommand kNav{
    "nav",
    "nav BOOK [--size WxH] [--mode pages|scroll] [--font-size N] [--set KEY=VALUE]... "
    "[--cmd CODE[:PARAM]]...",
    "run view commands (DCMD codes 100-137) in order; print the place first "
    "and after each: cmd=CODE page=INDEX y=Y pages=COUNT pos=\"TEXT\"",
    RunNav};
CliRegistration registration(kNav);

// "103" or "112:5"; the parameter may be negative.
bool ParseCommand(const std::string& text, int& code, int& param) {
    // For example, "112:5" gives code 112 and param 5; "103" has no colon, so substr takes the
    // whole string and param stays 0. "112:", ":5", "" and "1x" all fail.
    const size_t colon = text.find(':');
    char* end = nullptr;
    const std::string codeText = text.substr(0, colon);
    code = static_cast<int>(std::strtol(codeText.c_str(), &end, 10));
    // An empty string must be rejected here because strtol leaves end at its start, where *end is
    // already the terminator.
    if (codeText.empty() || *end) return false;
    param = 0;
    if (colon == std::string::npos) return true;
    const std::string paramText = text.substr(colon + 1);
    param = static_cast<int>(std::strtol(paramText.c_str(), &end, 10));
    return !paramText.empty() && !*end;
}

int RunNav(int argc, char** argv) {
    // --set and --cmd may be given several times; getAll returns every --cmd in command-line
    // order.
    CliArgs args(kNav, argc, argv, {"size", "mode", "font-size", "set", "cmd"});
    if (!args.accept({"size", "mode", "font-size", "set", "cmd"}, 1, 1)) return args.usage();
    CliViewOptions options;
    std::string error;
    if (!CliParseViewOptions(args, options, error)) return args.usage(error);
    struct Command {
        int code;
        int param;
    };
    std::vector<Command> commands;
    // Every --cmd is parsed before the book is loaded, so a bad one fails at once without opening
    // the book.
    for (const std::string& text : args.getAll("cmd")) {
        Command command{};
        if (!ParseCommand(text, command.code, command.param))
            return args.usage("--cmd " + text + ": give CODE or CODE:PARAM");
        commands.push_back(command);
    }
    KsRef<KsDocView> view = CliMakeView();
    CliApplyViewOptions(*view, options);
    const int status = CliLoadBook(args.positional()[0], *view);
    // A nonzero load status still goes on when a document was produced; that status becomes the
    // exit status at the end.
    if (status != 0 && !view->getDocument()) return status;
    // The "start" line shows the place before any command runs.
    std::printf("cmd=start %s\n", CliViewPlace(*view).c_str());
    for (const Command& command : commands) {
        // Each command's own result is not checked; the place printed after it shows what it did.
        view->doCommand(command.code, command.param);
        std::printf("cmd=%d %s\n", command.code, CliViewPlace(*view).c_str());
    }
    return status;
}

}  // namespace
