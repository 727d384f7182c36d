#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The fonts the reader draws with: the fonts/ folder shipped beside the program.

// Where to look, in order: "fonts" beside the program, the source tree's fonts/ seen from a
// build folder (one and two levels up), "share/quillet/fonts" of the prefix the program is
// installed in, then the installed copy named at build time.
std::vector<std::string> FontFolderCandidates(const std::string& programFolder,
                                              const std::string& installedFolder);
// The first candidate holding a ".ttf" file; "" when none does.
std::string FindFontFolder(const std::vector<std::string>& candidates);

struct FontRegistration {
    bool managerStarted = false;
    int registered = 0;
    int failed = 0;
};

// Starts the engine's font manager over the folder and registers every file in it whose name is
// at least 5 characters long and ends in ".ttf" (case-sensitive), printing "loading font: NAME"
// for each to `console`, and "    failed" after one that cannot be registered. Without a console
// only a font that cannot be registered is told, on standard error.
FontRegistration RegisterShippedFonts(const std::string& folder, std::FILE* console);
