#pragma once

#include "engine/core/KsString.h"

// Orders names as people count them: runs of digits compare by their value ("page2" before
// "page10", "7" before "007" only when the rest is equal), other characters without regard to
// ASCII case. Names that still tie fall back to plain code-unit order, so the order is total.
bool NaturalNameLess(const string16& a, const string16& b);
