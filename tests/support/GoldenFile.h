#pragma once

#include <string>

// Compares a text dump with a checked-in golden file (a path below the source folder). With
// QUILLET_REBASELINE=1 in the environment the file is rewritten instead; review the diff.
void ExpectMatchesGolden(const std::string& actual, const std::string& sourceRelativePath);
