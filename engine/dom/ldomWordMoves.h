#pragma once

#include "engine/dom/ldomPosition.h"

// Word-wise moves through the text the reader sees, for selecting by words. A word is a run of
// units that are not blanks inside one text node; text in hidden elements is passed over. Each
// move gives a text position strictly beyond the given one (a position on an element counts
// from the text that follows or precedes it); false, with the position unchanged, when there is
// no such word or the position is null.

// The start of the next word that starts after the position.
bool nextVisibleWordStart(ldomPosition& position);
// The end of the next word that ends after the position.
bool nextVisibleWordEnd(ldomPosition& position);
// The start of the nearest word that starts before the position.
bool prevVisibleWordStart(ldomPosition& position);
// The end of the nearest word that ends before the position.
bool prevVisibleWordEnd(ldomPosition& position);

// Whether the position is a text position at the start of a visible word.
bool isVisibleWordStart(const ldomPosition& position);

// Whether a unit separates words.
bool IsWordBlank(unit16 unit);
