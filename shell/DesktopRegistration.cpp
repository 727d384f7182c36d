/*
 * Registers the running program with the user's desktop in a fixed order. It first asks xdg-mime
 * which book types lack a default, then writes the desktop entry and the MIME package through
 * WriteFileWhenChanged, and refreshes the caches when something changed. Last, it makes the
 * program the default for the types found without one. Every outside tool goes through the passed
 * runner, and a failed step sets result.failed while the later steps still run.
 */
#include "shell/DesktopRegistration.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "shell/BookExtensions.h"
#include "shell/DesktopEntry.h"
#include "shell/platform/RunProgram.h"
#include "shell/platform/SpecialFolders.h"

namespace fs = std::filesystem;

namespace {

// The desktop tools are small scripts; one that takes longer is stuck and is stopped.
constexpr int kToolTimeoutMs = 3000;

std::string Trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r\n");
    // A text of only spaces, tabs and line ends gives "", which is how a blank default answer is
    // recognised below.
    if (begin == std::string::npos) return "";
    const size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

bool SameContents(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file counts as different, so the caller goes on to write it.
    if (!in) return false;
    std::ostringstream contents;
    contents << in.rdbuf();
    return in.good() || in.eof() ? contents.str() == text : false;
}

}  // namespace

// `failed` is only ever set, never cleared, so one flag gathers the errors of several calls. A
// false return alone does not tell an unchanged file from a failed write.
bool WriteFileWhenChanged(const std::string& path, const std::string& text, bool& failed) {
    if (SameContents(path, text)) return false;
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    if (error) {
        failed = true;
        return false;
    }
    // A temporary name in the same folder, renamed over the file, so the desktop never reads a
    // half-written entry.
    const std::string temporary = path + ".tmp-" + std::to_string(getpid());
    {
        // The process id in the temporary name keeps two runs at once from sharing one temporary
        // file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        // close() comes before the check so a failure to flush the last bytes also counts. The
        // temporary is removed so no stray file is left.
        if (!out) {
            fs::remove(temporary, error);
            failed = true;
            return false;
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        failed = true;
        return false;
    }
    return true;
}

DesktopRegistration RegisterWithDesktop(const DesktopPlaces& places,
                                        const DesktopToolRunner& runTool) {
    DesktopRegistration result;
    if (places.dataHome.empty() || places.programPath.empty()) {
        result.failed = true;
        return result;
    }
    // Asked before our own entry exists: the desktop's fallback would otherwise name us. A type
    // whose query fails is left alone: its default is unknown.
    std::vector<std::string> withoutDefault;
    for (const BookFileType& type : ReaderBookTypes()) {
        const std::optional<std::string> current =
            runTool({"xdg-mime", "query", "default", type.mimeType});
        if (!current)
            result.failed = true;
        else if (Trimmed(*current).empty())
            withoutDefault.push_back(type.mimeType);
    }

    const fs::path data(places.dataHome);
    const std::string applications = (data / "applications").string();
    result.entryWritten =
        WriteFileWhenChanged(applications + "/" + kDesktopFileName,
                             DesktopEntryText(places.programPath, places.icon), result.failed);
    // The cache of "Open with" lists, where the desktop keeps one.
    if (result.entryWritten && !FindProgram("update-desktop-database").empty())
        (void)runTool({"update-desktop-database", applications});

    const fs::path mime = data / "mime";
    result.mimePackageWritten = WriteFileWhenChanged(
        (mime / "packages" / kMimePackageName).string(), MimePackageText(), result.failed);
    std::error_code error;
    // An error while checking counts as missing. The MIME database is rebuilt when mime.cache is
    // absent even if the package was unchanged.
    const bool databaseMissing = !fs::exists(mime / "mime.cache", error);
    if ((result.mimePackageWritten || databaseMissing) &&
        !FindProgram("update-mime-database").empty()) {
        result.mimeDatabaseUpdated = runTool({"update-mime-database", mime.string()}).has_value();
        if (!result.mimeDatabaseUpdated) result.failed = true;
    }

    if (!withoutDefault.empty()) {
        std::vector<std::string> command = {"xdg-mime", "default", kDesktopFileName};
        command.insert(command.end(), withoutDefault.begin(), withoutDefault.end());
        // All the types go to one xdg-mime call. madeDefaultFor is filled only when that call
        // succeeds, and stays empty otherwise.
        if (runTool(command))
            result.madeDefaultFor = withoutDefault;
        else
            result.failed = true;
    }
    return result;
}

DesktopPlaces CurrentDesktopPlaces(const std::string& installedIconPath) {
    DesktopPlaces places;
    places.dataHome = DataHome();
    places.programPath = ExecutablePath();
    places.icon = kDesktopIconName;
    const std::string folder = ExecutableFolder();
    std::vector<std::string> candidates;
    // The candidates are tried in order: the share folder beside the program's bin folder, then
    // the source tree seen from build folders two and one levels down, then the caller's installed
    // path. The first existing file wins; if none exists, the theme name set above stays.
    if (!folder.empty()) {
        candidates.push_back(folder + "/../share/icons/hicolor/scalable/apps/quillet.svg");
        candidates.push_back(folder + "/../../shell/icons/quillet.svg");
        candidates.push_back(folder + "/../shell/icons/quillet.svg");
    }
    if (!installedIconPath.empty()) candidates.push_back(installedIconPath);
    const std::string found = FirstExistingFile(candidates);
    if (!found.empty()) places.icon = found;
    return places;
}

std::optional<std::string> RunDesktopTool(const std::vector<std::string>& arguments) {
    return RunProgram(arguments, kToolTimeoutMs);
}
