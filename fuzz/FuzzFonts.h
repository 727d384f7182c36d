// The shipped fonts a harness lays text out with. Replay tests run many harnesses in one
// process, and one of them may have left a font manager without the shipped fonts (the
// embedded-font harness starts one of its own with no folder): every file is registered by its
// full path whoever made the manager; one registered already is refused as a duplicate.
#pragma once

#include <initializer_list>

#include "engine/core/KsString.h"
#include "engine/graphics/KsFontManager.h"

inline bool InstallShippedFonts(std::initializer_list<const char*> files) {
    if (!GetFontManager() && !CreateFontManager(string8(QUILLET_SOURCE_DIR "/fonts"))) return false;
    for (const char* file : files)
        (void)GetFontManager()->RegisterFont(string8(QUILLET_SOURCE_DIR "/fonts/") + file);
    return true;
}
