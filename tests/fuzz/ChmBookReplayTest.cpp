/*
 * Builds the ChmBook fuzz target under its own entry name, then registers it with
 * QUILLET_FUZZ_REPLAY.
 */
#include <gtest/gtest.h>

#include "tests/support/FuzzReplay.h"

#define LLVMFuzzerTestOneInput FuzzChmBookEntry
#include "fuzz/ChmBookFuzz.cpp"
#undef LLVMFuzzerTestOneInput

QUILLET_FUZZ_REPLAY(ChmBook, FuzzChmBookEntry)
