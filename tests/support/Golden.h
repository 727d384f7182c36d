#pragma once

#include <gtest/gtest.h>

#include <string>

// Text goldens: a structure dumped as text and compared with a checked-in file.
//
//   EXPECT_TRUE(MatchesGolden(DumpOf(thing), SourceDir() + "/tests/x/data/thing.tree"));
//
// The one switch QUILLET_REBASELINE=1 in the environment makes every golden rewrite its file
// with the actual text instead of comparing (review the diff before committing). On a mismatch
// the actual text is written beside the expected file as "<file>.actual", and the failure names
// both files and the first line that differs.

// Whether the environment asks for the goldens to be rewritten (QUILLET_REBASELINE=1).
bool RebaselineRequested();

::testing::AssertionResult MatchesGolden(const std::string& actual, const std::string& goldenPath);
