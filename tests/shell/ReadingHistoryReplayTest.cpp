// Replays the checked-in inputs of the reading history fuzz target (it lives with the window's
// logic, so its replay is built with the window's unit tests).
#include <gtest/gtest.h>

#include "tests/support/FuzzReplay.h"

#define LLVMFuzzerTestOneInput FuzzReadingHistoryEntry
#include "fuzz/ReadingHistoryFuzz.cpp"
#undef LLVMFuzzerTestOneInput

QUILLET_FUZZ_REPLAY(ReadingHistory, FuzzReadingHistoryEntry)
