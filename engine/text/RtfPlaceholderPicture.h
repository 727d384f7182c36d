#pragma once

#include <cstdint>
#include <vector>

// The picture a metafile (WMF, EMF) becomes, since the engine draws no metafiles: a PNG of a
// light box with a darker frame, of the metafile's size in pixels (each side 1 to
// kMaxRtfPlaceholderPixels). Empty when the PNG cannot be made.
std::vector<uint8_t> MakePlaceholderPng(int width, int height);
