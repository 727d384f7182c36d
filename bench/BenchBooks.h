#pragma once
// What the view benchmarks share: the large MOBI of the corpus and the reader's fonts.
#include <string>

// perf/calibre-big-alice.mobi of the corpus ($QUILLET_CORPUS, else the configured folder).
std::string BigCorpusMobi();

// Registers the shipped fonts once for the process; false when they cannot be read.
bool InstallShippedFonts();
