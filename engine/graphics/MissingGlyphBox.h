#pragma once

#include <cstdint>

#include "engine/graphics/KsGlyphEntry.h"

// Whether a character is drawn at all when no face has it: controls, format characters and
// other default-ignorable code points are invisible, everything else shows as the missing-glyph
// box, so that a reader sees that text is there.
bool DrawsAsMissingBox(uint32_t ch);

// The empty box drawn for a character no face has: an outline about as wide as a digit and as
// tall as a capital of a font of `size` pixels, standing on the baseline.
// Without `bitmap` only the metrics are filled in.
enum class KsBoxBitmap : bool { No, Yes };
KsRenderedGlyph MakeMissingGlyphBox(int size, KsBoxBitmap bitmap = KsBoxBitmap::Yes);
