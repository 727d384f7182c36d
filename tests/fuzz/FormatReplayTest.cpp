/*
 * Builds the Format fuzz target under its own entry name, then registers it with
 * QUILLET_FUZZ_REPLAY.
 */
#include <gtest/gtest.h>

#include "tests/support/FuzzReplay.h"

#define LLVMFuzzerTestOneInput FuzzFormatEntry
#include "fuzz/FormatFuzz.cpp"
#undef LLVMFuzzerTestOneInput

QUILLET_FUZZ_REPLAY(Format, FuzzFormatEntry)
