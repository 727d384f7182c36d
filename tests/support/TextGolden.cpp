/*
 * Compares a text dump with a golden file under the source tree, or rewrites the file when
 * rebaselining is requested; a mismatch reports the first differing line from both sides.
 */
#include "tests/support/TextGolden.h"

#include "tests/support/PixelGolden.h"
#include "tests/support/TestSupport.h"

::testing::AssertionResult MatchesTextGolden(const std::string& actual,
                                             const std::string& goldenPath) {
    const std::string path = SourceDir() + "/" + goldenPath;
    if (RebaselineRequested()) {
        if (!WriteFileBytes(path, actual))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    const std::string expected = ReadFileBytes(path);
    if (expected == actual) return ::testing::AssertionSuccess();
    // An empty file counts as missing, though an empty dump already matched it above.
    if (expected.empty())
        return ::testing::AssertionFailure()
               << "no golden " << path << " (QUILLET_REBASELINE=1 writes it)";
    // The first line that differs says most.
    size_t line = 1, at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
        if (expected[at] == '\n') ++line;
        ++at;
    }
    auto lineAround = [&](const std::string& text) {
        const size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
        const size_t from = (start == std::string::npos || at == 0) ? 0 : start + 1;
        return text.substr(from, text.find('\n', from) - from);
    };
    return ::testing::AssertionFailure()
           << "golden " << path << " differs at line " << line
           << "\n  expected: " << lineAround(expected) << "\n  actual:   " << lineAround(actual)
           << "\n(QUILLET_REBASELINE=1 rewrites it)";
}
