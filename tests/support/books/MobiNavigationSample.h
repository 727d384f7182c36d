#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tests/support/books/PdbBookWriter.h"

// A MOBI text whose links name places by marks: "filepos=#NAME" becomes the 10-digit offset of
// the mark "@NAME@" in the text, and the marks are removed.
struct MarkedText {
    std::string text;
    std::map<std::string, uint32_t> marks;
};
MarkedText ResolveMarks(std::string text);

// A small MOBI 6 book that navigates: a guide with a "text" start, filepos links to a heading
// (C1), into a tag (PA, C2), into text (WORD), to a paragraph with an id (NOTE) and past the
// end, and an NCX index of two levels (Chapter One > Part A, Chapter Two).
MarkedText MobiNavigationSampleText();
PdbBookRecipe MobiNavigationSampleRecipe(const MarkedText& marked);
