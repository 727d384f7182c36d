#pragma once

#include <string>
#include <vector>

#include "engine/layout/KsPageLine.h"
#include "engine/layout/KsPageList.h"

// Checks a page list against the lines it was split from: page indexes follow the list, only
// the first record may be the cover, text pages follow each other without overlapping, every
// line lies on exactly one page (a line of height 0 on at least one), footnote fragments fit a
// page with their separator, and no page with its footnotes is taller than the page height unless
// its text is a single line that is taller by itself. Returns the first violation, "" when sound.
// Used by the tests, the corpus checks and the page fuzz target.
std::string CheckPageList(const std::vector<KsPageLine>& lines, const KsPageList& pages,
                          int pageHeight);
