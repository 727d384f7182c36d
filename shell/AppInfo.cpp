/*
 * Describes the reader itself: the version string fixed by the build, the licence, where the
 * README is, the help, version and About texts, and the command line turned into one action. The
 * text functions only build strings and share nothing but kAppVersion and kAppLicence.
 * ParseCommandLine reads the words once, from left to right.
 */
#include "shell/AppInfo.h"

#include "shell/platform/SpecialFolders.h"

#ifndef QUILLET_VERSION
#error "QUILLET_VERSION comes from the build (project() in CMakeLists.txt)"
#endif

// Taken from the build's QUILLET_VERSION definition; the #error above stops a build that lacks it.
const char* const kAppVersion = QUILLET_VERSION;
const char* const kAppLicence = "MIT";

// Candidates are pushed in this order and handed to FirstExistingFile: the prefix's share/doc
// copy, two source-tree copies above the program folder, then the path named at build time. An
// empty argument adds none of its candidates, so when both are empty the list is empty.
std::string FindReadme(const std::string& programFolder, const std::string& installedReadme) {
    std::vector<std::string> candidates;
    if (!programFolder.empty()) {
        candidates.push_back(programFolder + "/../share/doc/quillet/README.md");
        candidates.push_back(programFolder + "/../../README.md");
        candidates.push_back(programFolder + "/../README.md");
    }
    if (!installedReadme.empty()) candidates.push_back(installedReadme);
    return FirstExistingFile(candidates);
}

std::string VersionText() {
    return std::string("quillet ") + kAppVersion + "\n";
}

std::string HelpText() {
    return "Usage: quillet [BOOK]\n"
           "       quillet --register-desktop | --help | --version\n"
           "\n"
           "Quillet, an e-book reader: opens BOOK (MOBI, AZW/AZW3, PRC/PDB, EPUB, FB2 and\n"
           "zipped FB2, HTML/XHTML, RTF, TXT, PML, TCR, CHM, HTMLZ/PMLZ/ZIP), recognised by its\n"
           "content whatever its name, in the reader window.\n"
           "\n"
           "  --register-desktop  make a reader run from its build folder known to this user's\n"
           "                      desktop (desktop entry and book types; an installed reader\n"
           "                      is registered by its installation)\n"
           "  --help              print this text and exit\n"
           "  --version           print the version and exit\n"
           "  --                  end of options: the next word is the book\n"
           "\n"
           "Settings are kept in $XDG_CONFIG_HOME/quillet, the reading history in\n"
           "$XDG_STATE_HOME/quillet and scratch files in $XDG_CACHE_HOME/quillet.\n";
}

std::string AboutText(const std::string& readmePath) {
    std::string text = std::string("Quillet ") + kAppVersion + "\n\n" + "An e-book reader.\n\n" +
                       "Licence: " + kAppLicence + "\n";
    if (!readmePath.empty()) text += "\nRead me: " + readmePath + "\n";
    return text;
}

// Help and version return at once and ignore later words, and an unknown option or a second book
// stops with Wrong. For example, "a.epub --help" gives Help and "-- -x.epub" reads the book
// "-x.epub". A lone "-" is a book, because an option needs at least two characters.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& word : arguments) {
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            if (word == "--help" || word == "-h") {
                line.action = CommandLine::Action::Help;
                return line;
            }
            if (word == "--version" || word == "-V") {
                line.action = CommandLine::Action::Version;
                return line;
            }
            if (word == "--register-desktop") {
                line.action = CommandLine::Action::RegisterDesktop;
                continue;
            }
            line.action = CommandLine::Action::Wrong;
            line.wrong = "unknown option " + word;
            return line;
        }
        if (!line.book.empty()) {
            line.action = CommandLine::Action::Wrong;
            line.wrong = "one book at a time";
            return line;
        }
        line.book = word;
    }
    // Checked after the loop because the book may come before or after --register-desktop.
    if (line.action == CommandLine::Action::RegisterDesktop && !line.book.empty()) {
        line.action = CommandLine::Action::Wrong;
        line.wrong = "--register-desktop takes no book";
    }
    return line;
}
