#pragma once
// What the view benchmarks share: the large MOBI of the corpus and the reader's fonts.
#include <string>

// perf/calibre-big-alice.mobi of the corpus ($QUILLET_CORPUS, else the configured folder).
std::string BigCorpusMobi();
// The Japanese EPUB of the corpus (epub/idpf-kusamakura-japanese-vertical-writing.epub).
std::string CjkCorpusEpub();

// Registers the shipped fonts once for the process, with the system's fonts behind them (as the
// reader runs); false when they cannot be read.
bool InstallShippedFonts();
