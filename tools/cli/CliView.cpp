#include "tools/cli/CliView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/view/ReaderLoadOptions.h"

namespace {

// The failure as the reader shows it: the title of its message document (for a refused PDB book
// with the reason in brackets), or that nothing could be opened.
int ReportLoadFailure(const std::string& path, const ldomDocument* document,
                      const TnPropContainer* properties, const LoadError& error) {
    std::string why;
    if (!document || !properties) {
        why = "cannot open it as a book";
    } else {
        why = String16ToUtf8(properties->readTextOr("doc.title", string16())).CStr();
        if (error.failure == LoadFailure::PdbRefused && !error.reason.empty())
            why += " (" + error.reason + ")";
    }
    std::fprintf(stderr, "quillet-cli: %s: %s\n", path.c_str(), why.c_str());
    return 2;
}

}  // namespace

void CliInstallFonts() {
    if (GetFontManager()) return;
    const char* env = std::getenv("QUILLET_FONTS");
    std::vector<std::filesystem::path> folders;
    if (env && *env) {
        folders.push_back(env);
    } else {
        folders.push_back(QUILLET_FONTS_DIR);
        // Installed under a prefix (PREFIX/bin beside PREFIX/share/quillet/fonts), where the
        // source tree the build named may be gone.
        std::error_code error;
        const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error) folders.push_back(program.parent_path() / "../share/quillet/fonts");
    }
    std::filesystem::path folder;
    std::vector<std::string> files;
    for (const auto& candidate : folders) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(candidate, error))
            if (entry.path().extension() == ".ttf") files.push_back(entry.path().string());
        if (!files.empty()) {
            folder = candidate.lexically_normal();
            break;
        }
    }
    if (files.empty() || !CreateFontManager(string8(folder.string().c_str()))) return;
    std::atexit(DestroyFontManager);
    // Sorted, so that the face registered first does not depend on the folder's order.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        if (!GetFontManager()->RegisterFont(string8(file.c_str())))
            std::fprintf(stderr, "quillet-cli: cannot register font %s\n", file.c_str());
}

KsRef<KsDocView> CliMakeView() {
    CliInstallFonts();
    return MakeRef<KsDocView>();
}

int CliLoadBook(const std::string& path, KsDocView& view) {
    if (view.LoadDocument(Utf8ToString16(path.c_str()))) return 0;
    return ReportLoadFailure(path, view.getDocument(), view.getDocProps(), view.getLoadError());
}

int CliLoadBook(const std::string& path, LoadResult& result) {
    CliInstallFonts();
    result = LoadBook(Utf8ToString16(path.c_str()), DefaultReaderLoadOptions());
    if (result.ok()) return 0;
    return ReportLoadFailure(path, result.document.get(), result.properties.Get(), result.error);
}
