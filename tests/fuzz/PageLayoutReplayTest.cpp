/*
 * Builds the PageLayout fuzz target under its own entry name, then registers it with
 * QUILLET_FUZZ_REPLAY.
 */
#include <gtest/gtest.h>

#include "tests/support/FuzzReplay.h"

#define LLVMFuzzerTestOneInput FuzzPageLayoutEntry
#include "fuzz/PageLayoutFuzz.cpp"
#undef LLVMFuzzerTestOneInput

QUILLET_FUZZ_REPLAY(PageLayout, FuzzPageLayoutEntry)
