// quillet-cli: the engine's command-line face. Each subcommand lives in its own file.
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/cli/Cli.h"

namespace {

// Printed at the end of the overview; the kExit* constants returned by the commands are meant to
// match these numbers.
const char* const kExitStatuses =
    "exit status:\n"
    "  0  done\n"
    "  1  bad command line (unknown option, missing or bad argument, no such page)\n"
    "  2  a file cannot be read, or is not a book Quillet reads\n"
    "  3  what was asked for is not in the book (search: the text; image: the image)\n"
    "  4  the output cannot be written\n";

void PrintOverview(std::FILE* out) {
    std::fprintf(out,
                 "usage: quillet-cli COMMAND [OPTIONS] [--] ARGUMENTS\n"
                 "       quillet-cli --version\n"
                 "       quillet-cli help [COMMAND]\n\ncommands:\n");
    for (const CliCommand& command : CliCommands()) {
        std::string prefix = "  " + std::string(command.name);
        // Pads the command name to a 12-character column with at least one space after it: "
        // help" (6 characters) becomes 12, and a longer name just gets one space. The same 12 is
        // passed to CliWrap as the width of that column.
        prefix.resize(std::max<size_t>(prefix.size() + 1, 12), ' ');
        std::fputs(CliWrap(prefix, command.summary, 12).c_str(), out);
    }
    std::fprintf(out,
                 "\n'quillet-cli COMMAND --help' shows a command's options. Messages go to "
                 "standard\nerror as 'quillet-cli: FILE: reason'; an OUT of '-' is standard "
                 "output.\n\n%s",
                 kExitStatuses);
}

void PrintCommandHelp(const CliCommand& command) {
    // The usage line follows "usage: quillet-cli" with a width of 8 passed to CliWrap, then a
    // blank line and the summary.
    std::fputs(CliWrap("usage: quillet-cli", command.usage, 8).c_str(), stdout);
    std::fputs("\n", stdout);
    std::fputs(CliWrap("", command.summary, 0).c_str(), stdout);
}

int RunHelp(int argc, char** argv);
const CliCommand kHelp{"help", "help [COMMAND]", "list the commands, or show one command's help",
                       RunHelp};
CliRegistration helpCommand(kHelp);

int RunHelp(int argc, char** argv) {
    CliArgs args(kHelp, argc, argv, {});
    if (!args.accept({}, 0, 1)) return args.usage();
    if (args.positional().empty()) {
        PrintOverview(stdout);
        return kExitDone;
    }
    const CliCommand* command = FindCliCommand(args.positional()[0].c_str());
    if (!command) return args.usage("unknown command '" + args.positional()[0] + "'");
    PrintCommandHelp(*command);
    return kExitDone;
}

// "-h" or "--help" among a command's options (not after "--").
bool AsksForHelp(int argc, char** argv) {
    // Scans only the arguments after the command name. "--" ends the scan, so in "text -- -h" the
    // "-h" is a positional argument and not a request for help.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) return true;
    }
    return false;
}

int Run(int argc, char** argv) {
    // With no command at all, the overview goes to standard error and the exit status is the usage
    // status.
    if (argc < 2) {
        PrintOverview(stderr);
        return kExitUsage;
    }
    const char* name = argv[1];
    // --version and -V are recognised only as the first argument.
    if (std::strcmp(name, "--version") == 0 || std::strcmp(name, "-V") == 0) {
        std::printf("quillet-cli %s\n", QUILLET_VERSION);
        return kExitDone;
    }
    // A leading --help or -h becomes the help command, so "quillet-cli --help text" shows the help
    // for text.
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) name = "help";
    const CliCommand* command = FindCliCommand(name);
    if (!command) {
        CliMessage("unknown command '%s' (see 'quillet-cli help')", name);
        return kExitUsage;
    }
    // Help is checked before the command runs, so "render --help" works even without -o or a book.
    if (AsksForHelp(argc - 2, argv + 2)) {
        PrintCommandHelp(*command);
        return kExitDone;
    }
    // The command sees only the arguments after its name, with argc counting just those.
    return command->run(argc - 2, argv + 2);
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the locale from the environment instead of the default "C" locale.
    std::setlocale(LC_ALL, "");
    // A reader that closes the pipe (`quillet-cli text BOOK | head`) ends the program quietly,
    // as for other filters, even when the parent ignored the signal.
    std::signal(SIGPIPE, SIG_DFL);
    const int status = Run(argc, argv);
    // Output still buffered may fail only now (a full disk): that is a failed command too.
    errno = 0;
    // ferror also catches write errors recorded by earlier output even when the final flush
    // succeeds; an output failure replaces whatever status the command returned.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return CliOutputFailed();
    return status;
}
