/*
 * Builds the RtfParser fuzz target under its own entry name, then registers it with
 * QUILLET_FUZZ_REPLAY.
 */
#include <gtest/gtest.h>

#include "tests/support/FuzzReplay.h"

#define LLVMFuzzerTestOneInput FuzzRtfParserEntry
#include "fuzz/RtfParserFuzz.cpp"
#undef LLVMFuzzerTestOneInput

QUILLET_FUZZ_REPLAY(RtfParser, FuzzRtfParserEntry)
