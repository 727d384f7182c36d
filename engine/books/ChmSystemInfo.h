#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/KsString.h"

// What a CHM book's "#SYSTEM" object says about it. The file is a version (u32) followed by
// records of a code (u16), a length (u16) and that many bytes:
//   0 contents file, 1 index file, 2 default topic, 3 title (8-bit texts ending at a 0 byte)
//   4 LCID (u32), four flags (u32, true when 1: DBCS, full-text search, KLinks, ALinks), more
//   7 binary index (u32; versions above 2)      11 binary contents (u32; version 3 and later)
//   16 default font: "face,size,charset" (the charset a Windows font charset number)
// Other codes are skipped. The 8-bit texts are kept as bytes: they are in the book's charset.
struct ChmSystemInfo {
    uint32_t version = 0;
    std::string contentsFile;
    std::string indexFile;
    std::string defaultTopic;
    std::string title;
    bool hasLcid = false;
    uint32_t lcid = 0;
    bool flags[4] = {false, false, false, false};
    uint32_t binaryIndex = 0;
    uint32_t binaryContents = 0;
    std::string defaultFont;
    // The book's charset: that of the LCID's code page, else the default font's charset, else
    // windows-1252. A name DecodeCharsetBytes and the parsers know.
    std::string charset = "windows-1252";
    // The ISO 639 code of the LCID's language; empty without one.
    std::string language;
    // Records read, for the log of a damaged file.
    int records = 0;

    // Decodes one of the 8-bit texts above in the book's charset.
    string16 Decode(const std::string& text) const;
};

// Parses the bytes of "#SYSTEM". False when a record runs past the end (the file is damaged);
// `info` then holds what was read before it.
[[nodiscard]] bool ParseChmSystem(const uint8_t* data, size_t size, ChmSystemInfo& info);
