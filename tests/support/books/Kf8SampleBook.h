#pragma once

#include <string>

#include "tests/support/books/Kf8BookWriter.h"

// A small KF8 book for the tests and fuzz seeds: two parts cut into three fragments, a
// stylesheet flow that uses an embedded font, a link from each part into the other, an image,
// an NCX index of two levels, a guide start and a cover.
//   part 0: "Chapter One" (h1 with id "c1") with a note link, an image, a "Section" (h2)
//   part 1: "Notes", a note paragraph with a link back to the chapter
Kf8BookRecipe Kf8SampleRecipe();

// A font-like file for FONT records.
std::string Kf8SampleFont();
