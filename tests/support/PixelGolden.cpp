/*
 * Compares a drawing, from a draw buffer or from raw pixels, with a PNG golden, exactly. When
 * rebaselining is requested, the drawing overwrites the golden. Otherwise an unreadable golden, a
 * size difference or any differing pixel writes the drawing to NAME-actual.png, and a match
 * deletes a stale actual file.
 */
#include "tests/support/PixelGolden.h"

#include <cstdio>

#include "tests/support/ImageFixtures.h"
#include "tests/support/TestSupport.h"
#include "tools/png/PngWriter.h"

namespace {

// "dir/fill.png" gives "dir/fill-actual.png"; the last ".png" is cut wherever it sits, and a path
// without one gets "-actual.png" appended.
std::string ActualPathFor(const std::string& path) {
    const size_t dot = path.rfind(".png");
    return (dot == std::string::npos ? path : path.substr(0, dot)) + "-actual.png";
}

}  // namespace

::testing::AssertionResult MatchesPixelGolden(const KsDrawBuf& buffer,
                                              const std::string& goldenPath) {
    return MatchesPixelGolden(buffer.GetWidth(), buffer.GetHeight(), DrawBufPixels(buffer),
                              goldenPath);
}

::testing::AssertionResult MatchesPixelGolden(int width, int height,
                                              const std::vector<uint32_t>& pixels,
                                              const std::string& goldenPath) {
    // The golden path is used as given, not joined to SourceDir.
    const std::string& path = goldenPath;
    const std::string actualPath = ActualPathFor(path);
    std::string error;
    if (RebaselineRequested()) {
        if (!WriteRgbaPng(path, width, height, pixels, error))
            return ::testing::AssertionFailure() << error;
        std::remove(actualPath.c_str());
        return ::testing::AssertionSuccess();
    }
    CollectingCallback expected;
    const std::string bytes = ReadFileBytes(path);
    std::string problem;
    if (bytes.empty() || !DecodeImageBytes(bytes, expected)) {
        problem = "cannot read the golden " + path;
    } else if (expected.image.width != width || expected.image.height != height) {
        problem = "size " + std::to_string(width) + "x" + std::to_string(height) + ", golden " +
                  std::to_string(expected.image.width) + "x" +
                  std::to_string(expected.image.height);
    } else {
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t want = expected.image.At(x, y);
                // The top byte of each drawn pixel is masked off before comparing; pixels must
                // hold width * height entries, row by row.
                const uint32_t got = pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF;
                if (want == got) continue;
                // All differing pixels are counted, but only the first in row order is reported.
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        if (differing == 0) {
            std::remove(actualPath.c_str());
            return ::testing::AssertionSuccess();
        }
        char text[160];
        std::snprintf(text, sizeof text, "%d pixels differ, the first at (%d, %d)", differing,
                      firstX, firstY);
        problem = text;
    }
    // The drawing is written beside the golden in every failing case, a missing golden included; a
    // failed write adds its error to the message.
    if (!WriteRgbaPng(actualPath, width, height, pixels, error))
        return ::testing::AssertionFailure() << problem << "; " << error;
    return ::testing::AssertionFailure() << problem << "; the drawing is in " << actualPath
                                         << " (QUILLET_REBASELINE=1 rewrites the golden)";
}
