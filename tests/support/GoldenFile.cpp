/*
 * Resolves the path below SourceDir. The golden is rewritten when QUILLET_REBASELINE starts with
 * '1'; otherwise the text must equal the file's bytes, checked with EXPECT.
 */
#include "tests/support/GoldenFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TestSupport.h"

void ExpectMatchesGolden(const std::string& actual, const std::string& sourceRelativePath) {
    const std::string path = SourceDir() + "/" + sourceRelativePath;
    if (const char* rebase = std::getenv("QUILLET_REBASELINE"); rebase && *rebase == '1') {
        EXPECT_TRUE(WriteFileBytes(path, actual)) << "cannot write " << path;
        return;
    }
    EXPECT_EQ(actual, ReadFileBytes(path))
        << "golden " << path << " (QUILLET_REBASELINE=1 rewrites it)";
}
