#pragma once

#include "engine/dom/ldomBlockText.h"
#include "engine/layout/FormattedText.h"

// What positions need of a formatted text (items, lines, words), for the block renderer's side of
// ldomBlockFormatter: carets, hits under the mouse and search limits in the paragraph.
void FillBlockText(const FormattedText& text, ldomBlockText& blockText);
