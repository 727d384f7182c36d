/*
 * Builds the ReaderSettings fuzz target under its own entry name, then registers it with
 * QUILLET_FUZZ_REPLAY.
 */
#include <gtest/gtest.h>

#include "tests/support/FuzzReplay.h"

#define LLVMFuzzerTestOneInput FuzzReaderSettingsEntry
#include "fuzz/ReaderSettingsFuzz.cpp"
#undef LLVMFuzzerTestOneInput

QUILLET_FUZZ_REPLAY(ReaderSettings, FuzzReaderSettingsEntry)
