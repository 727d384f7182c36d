#pragma once

// The style vocabularies live with the document tree, whose element types carry their default
// display and white-space.
#include "engine/dom/CssEnums.h"
