#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/KsDrawBuf.h"
#include "tests/support/Golden.h"

// Pixel goldens: a drawing compared with a checked-in PNG, exactly (drawing is deterministic with
// the shipped fonts). On a mismatch the drawing is written beside the expected file as
// NAME-actual.png, to look at both. QUILLET_REBASELINE=1 in the environment rewrites the golden
// instead (the one switch of every golden); review the new image before committing it.

// e.g. MatchesPixelGolden(buffer, SourceDir() + "/tests/graphics/data/pixels/fill.png").
::testing::AssertionResult MatchesPixelGolden(const KsDrawBuf& buffer,
                                              const std::string& goldenPath);
// Pixels 0x00RRGGBB, top row first.
::testing::AssertionResult MatchesPixelGolden(int width, int height,
                                              const std::vector<uint32_t>& pixels,
                                              const std::string& goldenPath);
