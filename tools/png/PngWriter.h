#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/KsDrawBuf.h"
#include "engine/graphics/KsGlyphBitmap.h"

// PNG files of what the engine draws, for quillet-cli and the tests' pixel goldens. A path of
// "-" is standard output; a failure's message is the system's reason.

// Writes an 8-bit gray PNG of the bitmap; false and a message on failure.
bool WriteGrayPng(const std::string& path, const KsGlyphBitmap& bitmap, std::string& error);

// Writes an 8-bit RGBA PNG of `width` x `height` engine pixels (0xAARRGGBB, AA = transparency);
// false and a message on failure.
bool WriteRgbaPng(const std::string& path, int width, int height,
                  const std::vector<uint32_t>& pixels, std::string& error);

// The pixels of a draw buffer, top row first, as opaque 0x00RRGGBB.
std::vector<uint32_t> DrawBufPixels(const KsDrawBuf& buffer);
// Writes the buffer as an opaque RGB PNG, compressed for speed (quillet-cli's screens).
bool WriteDrawBufPng(const std::string& path, const KsDrawBuf& buffer, std::string& error);
