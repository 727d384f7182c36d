/*
 * Finds the folder of shipped fonts and registers its TrueType files with the engine's font
 * manager. FontFolderCandidates builds an ordered list of folders from the program's folder and an
 * installed one. FindFontFolder takes the first of them that lists a ".ttf" file.
 * RegisterShippedFonts starts the manager over that folder, registers the files in sorted name
 * order and counts the successes and failures.
 */
#include "shell/ShellFonts.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/StringConvert.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/streams/KsDirectoryContainer.h"

namespace {

// A name needs at least one character before ".ttf", so a file named just ".ttf" is not taken; the
// test is case-sensitive, so "Serif.TTF" is skipped.
bool IsFontFileName(const string16& name) {
    const int32_t length = name.Length();
    return length >= 5 && name[length - 4] == u'.' && name[length - 3] == u't' &&
           name[length - 2] == u't' && name[length - 1] == u'f';
}

}  // namespace

std::vector<std::string> FontFolderCandidates(const std::string& programFolder,
                                              const std::string& installedFolder) {
    // With an empty programFolder only the installed folder is listed; with both empty the list is
    // empty, and FindFontFolder then returns "".
    std::vector<std::string> candidates;
    if (!programFolder.empty()) {
        candidates.push_back(programFolder + "/fonts");
        candidates.push_back(programFolder + "/../fonts");
        candidates.push_back(programFolder + "/../../fonts");
        // Installed under a prefix: PREFIX/bin/quillet with PREFIX/share/quillet/fonts, wherever
        // the prefix was chosen at install time.
        candidates.push_back(programFolder + "/../share/quillet/fonts");
    }
    if (!installedFolder.empty()) candidates.push_back(installedFolder);
    return candidates;
}

std::string FindFontFolder(const std::vector<std::string>& candidates) {
    for (const std::string& folder : candidates) {
        // A missing or unreadable folder sets the error and ends its loop at once, as does an
        // error while stepping, and the search goes on with the next candidate.
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            // The folder is returned normalized, so "/opt/q/bin/../fonts" becomes "/opt/q/fonts".
            if (IsFontFileName(Utf8ToString16(it->path().filename().string().c_str())))
                return std::filesystem::path(folder).lexically_normal().string();
        }
    }
    return "";
}

FontRegistration RegisterShippedFonts(const std::string& folder, std::FILE* console) {
    FontRegistration result;
    result.managerStarted = CreateFontManager(string8(folder.c_str()));
    // Without a manager nothing is registered, and the caller sees managerStarted false with both
    // counts at zero.
    if (!result.managerStarted) return result;
    (void)GetFontManager()->UseSystemFonts(true);
    KsRef<KsContainer> directory = OpenDirectory(Utf8ToString16(folder.c_str()));
    // When the folder cannot be opened, the manager stays started but no font is registered.
    if (!directory) return result;
    std::vector<std::string> names;
    for (int i = 0; i < directory->GetObjectCount(); ++i) {
        const KsContainerItemInfo* item = directory->GetObjectInfo(i);
        // Subfolders and items without a name are skipped.
        if (!item || item->IsContainer() || !item->GetName()) continue;
        const string16 name(item->GetName());
        if (IsFontFileName(name)) names.push_back(String16ToUtf8(name).CStr());
    }
    // In name order, as quillet-cli registers them: the face registered first (the fallback)
    // does not depend on the folder's order, so the window and the CLI draw the same pixels.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const string8 utf8(name.c_str());
        if (console) std::fprintf(console, "loading font: %s\n", utf8.CStr());
        if (GetFontManager()->RegisterFont(utf8)) {
            ++result.registered;
        } else if (console) {
            std::fprintf(console, "    failed\n");
            ++result.failed;
        } else {
            std::fprintf(stderr, "quillet: font %s could not be loaded\n", utf8.CStr());
            ++result.failed;
        }
    }
    return result;
}
