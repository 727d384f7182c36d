#include "shell/DesktopRegistration.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "shell/DesktopEntry.h"
#include "shell/platform/RunProgram.h"
#include "shell/platform/SpecialFolders.h"

namespace fs = std::filesystem;

namespace {

// The desktop tools are small scripts; one that takes longer is stuck and is stopped.
constexpr int kToolTimeoutMs = 3000;

std::string Trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    const size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

bool SameContents(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream contents;
    contents << in.rdbuf();
    return in.good() || in.eof() ? contents.str() == text : false;
}

}  // namespace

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
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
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
    // Asked before our own entry exists: the desktop's fallback would otherwise name us.
    const std::optional<std::string> previous =
        runTool({"xdg-mime", "query", "default", kMobiMimeType});
    if (previous)
        result.previousDefault = Trimmed(*previous);
    else
        result.failed = true;

    const fs::path data(places.dataHome);
    const std::string applications = (data / "applications").string();
    result.entryWritten =
        WriteFileWhenChanged(applications + "/" + kDesktopFileName,
                             DesktopEntryText(places.programPath, places.icon), result.failed);
    // The cache of "Open with" lists, where the desktop keeps one.
    if (result.entryWritten && !FindProgram("update-desktop-database").empty())
        (void)runTool({"update-desktop-database", applications});

    const fs::path mime = data / "mime";
    result.mimePackageWritten =
        WriteFileWhenChanged((mime / "packages" / MobiMimePackageFileName()).string(),
                             MobiMimePackageText(), result.failed);
    std::error_code error;
    const bool databaseMissing = !fs::exists(mime / "mime.cache", error);
    if ((result.mimePackageWritten || databaseMissing) &&
        !FindProgram("update-mime-database").empty()) {
        result.mimeDatabaseUpdated = runTool({"update-mime-database", mime.string()}).has_value();
        if (!result.mimeDatabaseUpdated) result.failed = true;
    }

    if (previous && result.previousDefault.empty()) {
        result.defaultSet =
            runTool({"xdg-mime", "default", kDesktopFileName, kMobiMimeType}).has_value();
        if (!result.defaultSet) result.failed = true;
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
    if (!folder.empty()) {
        candidates.push_back(folder + "/../share/icons/hicolor/scalable/apps/quillet.svg");
        candidates.push_back(folder + "/../../shell/icons/quillet.svg");
        candidates.push_back(folder + "/../shell/icons/quillet.svg");
    }
    if (!installedIconPath.empty()) candidates.push_back(installedIconPath);
    for (const std::string& candidate : candidates) {
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) {
            places.icon = fs::weakly_canonical(candidate, error).string();
            if (error) places.icon = fs::path(candidate).lexically_normal().string();
            break;
        }
    }
    return places;
}

std::optional<std::string> RunDesktopTool(const std::vector<std::string>& arguments) {
    return RunProgram(arguments, kToolTimeoutMs);
}
