#pragma once

#include <gtest/gtest.h>

#include <string>

// Text goldens: a dump compared with a checked-in file (path relative to the source tree).
// QUILLET_REBASELINE=1 rewrites the file instead; review the diff before committing.
::testing::AssertionResult MatchesTextGolden(const std::string& actual,
                                             const std::string& goldenPath);
