/*
 * Builds the ReaderRanges fuzz target under its own entry name, then registers it with
 * QUILLET_FUZZ_REPLAY.
 */
#include <gtest/gtest.h>

#include "tests/support/FuzzReplay.h"

#define LLVMFuzzerTestOneInput FuzzReaderRangesEntry
#include "fuzz/ReaderRangesFuzz.cpp"
#undef LLVMFuzzerTestOneInput

QUILLET_FUZZ_REPLAY(ReaderRanges, FuzzReaderRangesEntry)
