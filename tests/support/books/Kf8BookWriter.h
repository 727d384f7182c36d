#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/books/MobiIndexWriter.h"

// Writes small KF8 books for the tests: a KF8-only book (an AZW3) or a joint file (a MOBI 6
// part, the BOUNDARY record, then the KF8 part), with the text cut into skeletons and
// fragments, the FDST flows, the skeleton, fragment, NCX and guide indexes, and resources.

struct Kf8PartRecipe {
    // The part as the reader should put it back together.
    std::string text;
    // Pieces of it (start, length), in order and apart, stored as fragments after the skeleton.
    std::vector<std::pair<size_t, size_t>> fragments;
};

struct Kf8GuideRecipe {
    std::string type;
    std::string title;
    uint32_t fid = 0;
    uint32_t offset = 0;
};

struct Kf8BookRecipe {
    std::vector<Kf8PartRecipe> parts;
    std::vector<std::string> flows;  // flows 1 ... (stylesheets)
    std::vector<NcxRecipeEntry> ncx;
    std::vector<Kf8GuideRecipe> guide;
    std::vector<std::string> resources;  // image or FONT records
    std::vector<std::pair<uint32_t, std::string>> exth;
    std::string title = "KF8 Test Book";
    uint16_t compression = 2;  // PalmDOC
    uint32_t recordSize = 4096;
    bool writeFdst = true;
    // A joint file: this MOBI 6 text first, the KF8 part after the BOUNDARY record. The
    // resources then belong to the MOBI 6 part.
    bool joint = false;
    std::string mobi6Text;
};

std::string WriteKf8Book(const Kf8BookRecipe& recipe);

// Where each fragment of a recipe ends up: the fid of fragment k of part p is the number of
// fragments of the parts before it plus k.
uint32_t Kf8Fid(const Kf8BookRecipe& recipe, size_t part, size_t fragment);

// A FONT record holding `font`: zlib-compressed and/or XORed with `key` (first 1040 bytes).
std::string MakeKf8FontRecord(const std::string& font, bool compress, const std::string& key);

// The records of a finished PDB file (record 0 first).
std::vector<std::string> SplitPdbRecords(const std::string& file);
// A kindle:pos URI.
std::string KindlePos(uint32_t fid, uint32_t offset);
