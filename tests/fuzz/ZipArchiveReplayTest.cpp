/*
 * Builds the ZipArchive fuzz target under its own entry name, then registers it with
 * QUILLET_FUZZ_REPLAY.
 */
#include <gtest/gtest.h>

#include "tests/support/FuzzReplay.h"

#define LLVMFuzzerTestOneInput FuzzZipArchiveEntry
#include "fuzz/ZipArchiveFuzz.cpp"
#undef LLVMFuzzerTestOneInput

QUILLET_FUZZ_REPLAY(ZipArchive, FuzzZipArchiveEntry)
