/*
 * Compares text with a golden file, or rewrites the file when rebaselining is asked for.
 * MatchesGolden reads the golden and compares it byte for byte. On a mismatch or a missing file it
 * writes the actual text to "<golden>.actual" and reports the first differing line; on a match or
 * a rebaseline it removes any leftover ".actual" file.
 */
#include "tests/support/Golden.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

bool ReadWhole(const std::string& path, std::string& text) {
    // Binary mode, so line endings are compared exactly as stored.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

bool WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // The result reflects the stream state after the write.
    return static_cast<bool>(out);
}

// "line N: expected ... / actual ..." for the first line where the texts differ.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream e(expected), a(actual);
    std::string le, la;
    for (int line = 1;; ++line) {
        const bool moreE = static_cast<bool>(std::getline(e, le));
        const bool moreA = static_cast<bool>(std::getline(a, la));
        // Every line matched but the texts differ. For example, "a\n" and "a" both yield the
        // single line "a".
        if (!moreE && !moreA) return "the line ends differ";
        if (!moreE)
            return "line " + std::to_string(line) + ": the expected text has ended; actual: " + la;
        if (!moreA)
            return "line " + std::to_string(line) + ": the actual text has ended; expected: " + le;
        if (le != la)
            return "line " + std::to_string(line) + ":\n  expected: " + le + "\n  actual:   " + la;
    }
}

}  // namespace

bool RebaselineRequested() {
    const char* value = std::getenv("QUILLET_REBASELINE");
    // Only the exact value "1" counts.
    return value && std::string(value) == "1";
}

::testing::AssertionResult MatchesGolden(const std::string& actual, const std::string& goldenPath) {
    const std::string actualPath = goldenPath + ".actual";
    if (RebaselineRequested()) {
        std::filesystem::remove(actualPath);
        if (!WriteWhole(goldenPath, actual))
            return ::testing::AssertionFailure() << "cannot rewrite golden " << goldenPath;
        return ::testing::AssertionSuccess();
    }
    std::string expected;
    if (!ReadWhole(goldenPath, expected)) {
        // The result of this write is not checked; the failure is reported either way.
        WriteWhole(actualPath, actual);
        return ::testing::AssertionFailure()
               << "golden " << goldenPath << " is missing; the actual text is in " << actualPath
               << " (QUILLET_REBASELINE=1 writes the golden)";
    }
    if (expected == actual) {
        std::filesystem::remove(actualPath);
        return ::testing::AssertionSuccess();
    }
    WriteWhole(actualPath, actual);
    return ::testing::AssertionFailure()
           << "golden " << goldenPath << " differs from the actual text (written to " << actualPath
           << "); " << FirstDifference(expected, actual)
           << "\n(QUILLET_REBASELINE=1 rewrites every golden; review the diff)";
}
