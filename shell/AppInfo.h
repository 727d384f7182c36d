#pragma once

#include <string>
#include <vector>

// What the reader tells about itself: its version (from the build), its licence, where its
// README is, and the texts of `quillet --help`, `--version` and Help > About.

extern const char* const kAppVersion;  // the project's version, "0.1"
extern const char* const kAppLicence;  // "MIT"

// The README to point a reader to: the installed copy (share/doc/quillet/README.md of the
// prefix the program runs from, or the one named at build time), else the source tree's seen
// from a build folder; "" when none is found.
std::string FindReadme(const std::string& programFolder, const std::string& installedReadme);

// "quillet 0.1\n"
std::string VersionText();
// The usage: the options and what the program does with a book.
std::string HelpText();
// Help > About: name, version, what it is, licence and the README's path.
std::string AboutText(const std::string& readmePath);

// What the command line asks for. A word that is not an option names the book; "--" ends the
// options, so a book whose name starts with "-" can be named after it.
struct CommandLine {
    enum class Action { Read, Help, Version, RegisterDesktop, Wrong };
    Action action = Action::Read;
    std::string book;   // Read: "" for none
    std::string wrong;  // Wrong: why
};
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
