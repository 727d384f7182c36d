#pragma once

#include "engine/layout/FormattedText.h"

// Whether an image is scaled as a block (it is a paragraph of its own) or inline.
enum class ImagePlacement { Block, Inline };

// Scales width x height for a box of maxWidth x maxHeight: enlarged by the zoom-in mode when the
// image is smaller than the box both ways, otherwise shrunk by the zoom-out mode. Mode 2 scales
// freely to fit (at most `scale` times), other modes enlarge in whole steps (x2, x3, keeping 20
// pixels of the box free) or divide by the smallest whole number that makes the image fit; zoom
// in with mode 0 keeps the size. Sizes below 1 count as 1, so nothing divides by 0.
void ScaleImage(int& width, int& height, int maxWidth, int maxHeight,
                const ImageScalingOptions& options, ImagePlacement placement);

// Shrinks width x height to at most `limit` pixels high with its proportions kept (any factor,
// not only whole divisors); a limit of 0 or less leaves the size.
void LimitImageHeight(int& width, int& height, int limit);
