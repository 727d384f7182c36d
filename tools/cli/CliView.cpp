#include "tools/cli/CliView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/books/PdbBook.h"
#include "engine/core/StringConvert.h"
#include "engine/graphics/KsFontManager.h"
#include "tools/cli/CliStreams.h"

namespace {

// Why a PDB book is refused (encrypted, damaged ...), or nothing.
std::string PdbRefusal(const std::string& path) {
    std::string error;
    KsRef<KsStream> stream = CliOpenStream(path, error);
    PdbContentKind kind = PDB_CONTENT_NONE;
    PdbOpenError refusal = PdbOpenError::NotPdb;
    if (!stream || IsPdbBook(stream, kind, &refusal) || refusal == PdbOpenError::NotPdb) return "";
    return PdbOpenErrorText(refusal);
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
    // Characters the shipped faces lack, and families a book names, come from the system's
    // fonts (FONTCONFIG_FILE chooses another configuration).
    (void)GetFontManager()->UseSystemFonts(true);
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
    std::string why;
    if (!view.getDocument()) {
        why = "cannot open it as a book";
    } else {
        why = String16ToUtf8(view.getDocProps()->readTextOr("doc.title", string16())).CStr();
        const std::string reason = PdbRefusal(path);
        if (!reason.empty()) why += " (" + reason + ")";
    }
    std::fprintf(stderr, "quillet-cli: %s: %s\n", path.c_str(), why.c_str());
    return 2;
}
