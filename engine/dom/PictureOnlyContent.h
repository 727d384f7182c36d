#pragma once

#include "engine/core/KsString.h"

class ldomNode;

// Whether all that an element shows is the picture at `picturePath` (an item path of the book's
// container): one or more img or SVG image elements that name it, inside any wrappers, and no
// other text or picture. A merged EPUB part's stylesheet element does not count. Elements
// bigger than a page of a picture are not looked through (the answer is then false).
bool HoldsOnlyPicture(const ldomNode* element, const string16& picturePath);
