/*
 * Resolves the corpus books' paths and installs the shipped fonts for every benchmark. Corpus
 * paths take the QUILLET_CORPUS environment variable when it is set and not empty, and the
 * configured corpus folder otherwise. Font installation runs once per process behind a
 * function-local static, so all benchmarks share one font manager.
 */
#include "bench/BenchBooks.h"

#include <cstdlib>

#include "engine/graphics/KsFontManager.h"

std::string BigCorpusMobi() {
    const char* env = std::getenv("QUILLET_CORPUS");
    return std::string(env && *env ? env : QUILLET_CORPUS_DIR) + "/perf/calibre-big-alice.mobi";
}

std::string CjkCorpusEpub() {
    const char* env = std::getenv("QUILLET_CORPUS");
    return std::string(env && *env ? env : QUILLET_CORPUS_DIR) +
           "/epub/idpf-kusamakura-japanese-vertical-writing.epub";
}

bool InstallShippedFonts() {
    // The lambda runs once, under the language's thread-safe static initialization. Its result is
    // kept for all later calls, including false, so a failed registration is never retried.
    static const bool installed = [] {
        if (GetFontManager()) return true;
        const std::string folder = std::string(QUILLET_SOURCE_DIR) + "/fonts";
        if (!CreateFontManager(string8(folder.c_str()))) return false;
        // As the reader runs: missing characters come from the system's fonts.
        (void)GetFontManager()->UseSystemFonts(true);
        for (const char* file :
             {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf",
              "DejaVuSansMono.ttf", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
              "LiberationSans-Italic.ttf", "LiberationSerif-Regular.ttf",
              "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf"})
            if (!GetFontManager()->RegisterFont(string8(file))) return false;
        return true;
    }();
    return installed;
}
