#include "tools/cli/CliView.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/StringConvert.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/view/ReaderLoadOptions.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliStreams.h"

namespace {

// The families shipped in fonts/, looked up through fontconfig when no folder of them is found.
const char* const kShippedFamilies[] = {"DejaVu Serif",     "DejaVu Sans",     "DejaVu Sans Mono",
                                        "Liberation Serif", "Liberation Sans", "Liberation Mono"};

std::vector<std::string> TrueTypeFilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".ttf") files.push_back(entry.path().string());
    return files;
}

// The TrueType files of the shipped families that fontconfig knows.
std::vector<std::string> FontconfigFiles() {
    std::vector<std::string> files;
    if (!FcInit()) return files;
    for (const char* family : kShippedFamilies) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_WEIGHT, FC_WIDTH, nullptr);
        if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < set->nfont; ++i) {
                // The regular and bold faces of normal width, as shipped: a condensed or light
                // face of the family would stand in for them.
                FcChar8* file = nullptr;
                int weight = 0;
                int width = FC_WIDTH_NORMAL;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
                    FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight) != FcResultMatch ||
                    (weight != FC_WEIGHT_REGULAR && weight != FC_WEIGHT_BOLD))
                    continue;
                (void)FcPatternGetInteger(set->fonts[i], FC_WIDTH, 0, &width);
                if (width != FC_WIDTH_NORMAL) continue;
                const std::string path = reinterpret_cast<const char*>(file);
                if (std::filesystem::path(path).extension() == ".ttf") files.push_back(path);
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }
    return files;
}

std::vector<std::string> FindFontFiles() {
    const char* env = std::getenv("QUILLET_FONTS");
    if (env && *env) return TrueTypeFilesIn(env);
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) folders.push_back(program.parent_path() / "../share/quillet/fonts");
    folders.push_back(QUILLET_INSTALLED_FONTS_DIR);
    for (const auto& folder : folders) {
        std::vector<std::string> files = TrueTypeFilesIn(folder);
        if (!files.empty()) return files;
    }
    return FontconfigFiles();
}

// The reason behind the title of the error document the view shows for a book it cannot read.
std::string LoadFailureReason(const std::string& title) {
    static const struct {
        const char* title;
        const char* reason;
    } kReasons[] = {
        {"ERROR: Error reading PDB format", "the PDB book's text cannot be read"},
        {"ERROR: Error reading EPUB format", "the EPUB book cannot be read"},
        {"ERROR: Error reading CHM format", "the CHM book cannot be read"},
        {"ERROR: Wrong document size", "too small to be a book"},
        {"ERROR: Unknown document format", "not a book format Quillet reads"},
        {"ERROR: Bad document format", "the book's text cannot be parsed"},
    };
    for (const auto& known : kReasons)
        if (title == known.title) return known.reason;
    const std::string prefix = "ERROR: ";
    return title.compare(0, prefix.size(), prefix) == 0 ? title.substr(prefix.size()) : title;
}

}  // namespace

void CliInstallFonts() {
    if (GetFontManager()) return;
    std::vector<std::string> files = FindFontFiles();
    if (files.empty()) return;
    // Sorted, so that the face registered first does not depend on the folder's order; once
    // each, as fontconfig lists a file under each family name it has.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    const std::string folder =
        std::filesystem::path(files.front()).parent_path().lexically_normal().string();
    if (!CreateFontManager(string8(folder.c_str()))) return;
    std::atexit(DestroyFontManager);
    // Characters the shipped faces lack, and families a book names, come from the system's
    // fonts (FONTCONFIG_FILE chooses another configuration).
    (void)GetFontManager()->UseSystemFonts(true);
    for (const std::string& file : files)
        if (!GetFontManager()->RegisterFont(string8(file.c_str())))
            CliFileError(file, "cannot be registered as a font");
}

KsRef<KsDocView> CliMakeView() {
    CliInstallFonts();
    return MakeRef<KsDocView>();
}

namespace {

// Says why a book did not load: the file, the refusal of a PDB book, or the reason behind the
// title of the error document.
int ReportLoadFailure(const std::string& path, bool hasDocument, const TnPropContainer* properties,
                      const LoadError& error) {
    if (!hasDocument || !properties) {
        std::string openError;
        if (!CliOpenStream(path, openError)) return CliOpenFailed(openError);
        return CliFileError(path, "the archive holds no book Quillet reads");
    }
    if (error.failure == LoadFailure::PdbRefused && !error.reason.empty())
        return CliFileError(path, error.reason);
    const std::string title =
        String16ToUtf8(properties->readTextOr("doc.title", string16())).CStr();
    return CliFileError(path, LoadFailureReason(title));
}

}  // namespace

int CliLoadBook(const std::string& path, KsDocView& view) {
    if (view.LoadDocument(Utf8ToString16(path.c_str()))) return kExitDone;
    return ReportLoadFailure(path, view.getDocument() != nullptr, view.getDocProps(),
                             view.getLoadError());
}

int CliLoadBook(const std::string& path, LoadResult& book) {
    CliInstallFonts();
    book = LoadBook(Utf8ToString16(path.c_str()), DefaultReaderLoadOptions());
    if (book.ok()) return kExitDone;
    return ReportLoadFailure(path, book.document != nullptr, book.properties.Get(), book.error);
}

int CliCheckLayout(const std::string& path, KsDocView& view) {
    view.checkRender();
    if (view.getMainFont()) return kExitDone;
    return CliFileError(path,
                        "no fonts to lay the book out with (QUILLET_FONTS names a folder "
                        "of .ttf files)");
}

int CliCheckPage(const std::string& path, KsDocView& view, uint64_t page) {
    if (int status = CliCheckLayout(path, view)) return status;
    const int count = view.pageTotal();
    if (count <= 0) return CliFileError(path, "the book has no pages");
    if (page < static_cast<uint64_t>(count)) return kExitDone;
    return CliFileError(path,
                        "page " + std::to_string(page) + " is outside the book's pages 0.." +
                            std::to_string(count - 1),
                        kExitUsage);
}
